#include "browse/export_menu.h"

#include "browse/file_store.h"
#include "browse/prompt.h"
#include "console/cp437.h"
#include "core/loader.h"
#include "core/regular_file.h"
#include "entry/command_line.h"
#include "export/export_format.h"

namespace morva {

std::string switchesOf(const Workspace& ws) {
  std::string switches;
  for (const std::string& word : commandWords(ws.commandLine)) {
    if ((word[0] == '+' || word[0] == '-') && word != ws.typedFileName) {
      switches += (switches.empty() ? "" : " ") + word;
    }
  }
  return switches;
}

void exportMenu(Workspace& ws) {
  Console& con = ws.console;
  clearPromptRow(con);
  con.write("Format: (t)ext (6)4tass (a)cme (c)a65 (v)ice: ");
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
  if (isSameFile(name, programFilePath(program))) {
    showMessage(ws, "Cannot export " + utf8ToCp437(name) + ": it is the program file");
    return;
  }
  if (!exportProgram(ws, *format, exportInfo(program, switchesOf(ws), name), text, reason) ||
      !replaceFile(name, text, reason)) {
    showMessage(ws, writeFailureText("Cannot export ", utf8ToCp437(name), reason));
  }
}

}  // namespace morva
