#include "browse/export_menu.h"

#include <filesystem>
#include <system_error>

#include "browse/prompt.h"
#include "text/cp437.h"
#include "core/file_store.h"
#include "core/loader.h"
#include "entry/command_line.h"
#include "export/export_format.h"

namespace morva {

bool fileExists(const std::string& name) {
  std::error_code ec;
  return std::filesystem::exists(std::filesystem::symlink_status(name, ec));
}

namespace {

// "NAME exists: replace? (y/n)" on row 48: true for "y" only, every other
// key (n, Esc ...) keeps the file.
bool askReplace(Workspace& ws, const std::string& shownName) {
  Console& con = ws.console;
  clearPromptRow(con);
  con.write(shownName + " exists: replace? (y/n)");
  return con.waitKey() == "y";
}

// "Format: (t)ext (6)4tass (a)cme (c)a65 (v)ice: ", each format's letter
// in brackets, in the places the table gives them.
std::string formatQuestion() {
  std::string question = "Format:";
  for (int position = 0; position < kExportFormatCount; ++position) {
    for (int i = 0; i < kExportFormatCount; ++i) {
      const ExportFormat& format = exportFormats()[i];
      if (format.menuPosition != position) continue;
      const bool keyFirst = !format.name.empty() && format.name[0] == format.key;
      question += " (";
      question += format.key;
      question += ")";
      question += format.name.substr(keyFirst ? 1 : 0);
    }
  }
  return question + ": ";
}

}  // namespace

std::string switchesOf(const Workspace& ws) {
  std::string switches;
  for (const std::string& word : splitWords(ws.commandLine)) {
    if ((word[0] == '+' || word[0] == '-') && word != ws.typedFileName) {
      switches += (switches.empty() ? "" : " ") + word;
    }
  }
  return switches;
}

void exportMenu(Workspace& ws) {
  Console& con = ws.console;
  clearPromptRow(con);
  con.write(formatQuestion());
  const std::string key = con.waitKey();
  const ExportFormat* format = key.size() == 1 ? exportFormatForKey(key[0]) : nullptr;
  if (format == nullptr) return;
  clearPromptRow(con);
  const std::string answer = con.readTypedLine("Filename: ").text;
  if (answer.empty()) return;
  const std::string name = answer + "." + std::string(format->extension);
  const std::string program = typedProgramName(ws);
  std::string text;
  std::string reason;
  const std::string refusal = overwriteRefusal(ws, {{name, FileRole::kOutput}});
  if (!refusal.empty()) return showMessage(ws, utf8ToCp437(refusal) + kNothingSaved);
  // Another program's file (a label file ld65 wrote, say) is replaced only when the user says so.
  if (fileExists(name) && !askReplace(ws, utf8ToCp437(name))) return;
  if (!exportProgram(ws.program, *format, exportInfo(program, switchesOf(ws), name), text, reason) ||
      !replaceOutput(name, text, reason)) {
    return showMessage(ws, writeFailureText("Cannot export ", utf8ToCp437(name), reason));
  }
  showMessage(ws, "Wrote " + utf8ToCp437(name) + " (" + std::string(format->title) + ")");
}

}  // namespace morva
