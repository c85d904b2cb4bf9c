#include "browse/file_menu.h"

#include <filesystem>

#include "browse/export_menu.h"
#include "browse/prompt.h"
#include "browse/unsaved_work.h"
#include "text/cp437.h"
#include "core/file_store.h"
#include "project/region_file.h"

namespace morva {

namespace {

// Writes the file whole; a failure is shown on row 48 and gives false.
bool saveFile(Workspace& ws, const std::string& name, const std::string& bytes) {
  std::string reason;
  if (!replaceFile(name, bytes, reason)) {
    showMessage(ws, writeFailureText("Cannot save ", utf8ToCp437(name), reason));
    return false;
  }
  return true;
}

// "a", "a and b", "a, b and c", in code page 437.
std::string namesText(const std::vector<std::string>& names) {
  std::string text;
  for (size_t i = 0; i < names.size(); ++i) {
    if (i > 0) text += i + 1 == names.size() ? " and " : ", ";
    text += utf8ToCp437(names[i]);
  }
  return text;
}

}  // namespace

bool saveProject(Workspace& ws, const std::string& name) {
  return saveFile(ws, name, encodeProject(captureState(ws.program)));
}

bool loadProject(Workspace& ws, const std::string& name) {
  std::string message;
  if (!loadProject(ws, name, message)) {
    showMessage(ws, utf8ToCp437(message));
    return false;
  }
  const std::string comments = projectCommentFile(name);
  std::string commentMessage;
  loadComments(ws, comments, commentMessage);
  const std::string regions = projectRegionFile(name);
  std::string regionMessage;
  loadRegions(ws, regions, regionMessage);
  // A warning or a refused comment or region file says itself that the
  // project loaded.
  for (const std::string& said : {message, commentMessage, regionMessage}) {
    if (!said.empty()) showMessage(ws, utf8ToCp437(said));
  }
  if (message.empty() && commentMessage.empty() && regionMessage.empty()) {
    std::vector<std::string> loaded{name};
    if (!ws.program.comments.empty()) loaded.push_back(comments);
    if (!ws.program.regions.empty()) loaded.push_back(regions);
    showMessage(ws, "Loaded " + namesText(loaded));
  }
  return true;
}

bool saveComments(Workspace& ws, const std::string& name) { return saveFile(ws, name, encodeComments(ws.program.comments)); }

bool saveRegions(Workspace& ws, const std::string& name) { return saveFile(ws, name, encodeRegions(ws.program.regions)); }

void fileMenu(Workspace& ws) {
  Console& con = ws.console;
  con.locate(kPromptRow, 1);
  writeMenu(con, "[A]SCII export [S]ave [L]oad");

  const std::string key = con.waitKey();
  if (key == "a") return exportMenu(ws);
  if (key != "s" && key != "l") return;
  // The name is asked on a row of its own, not after the menu's words.
  clearPromptRow(con);
  const std::string answer = con.readTypedLine("Filename: ").text;
  if (answer.empty()) return;
  const std::string name = answer + ".mrv";
  // The comments go into a file of their own beside the project.
  const std::string comments = commentFileName(answer);
  // And the regions that run elsewhere too.
  const std::string regions = regionFileName(answer);
  if (key == "s") {
    // No file is written when one of them would take a read file's place.
    const std::string refusal = overwriteRefusal(
        ws, {{name, FileRole::kProject}, {comments, FileRole::kComments}, {regions, FileRole::kRegions}});
    if (!refusal.empty()) return showMessage(ws, utf8ToCp437(refusal) + kNothingSaved);
    // The comment file is written also without comments: it replaces one
    // that held comments before.  The region file is written when there
    // are regions, or empty in place of one saved before.
    if (!saveProject(ws, name) || !saveComments(ws, comments)) return;
    std::error_code ec;
    const bool regionFileThere =
        std::filesystem::symlink_status(regions, ec).type() != std::filesystem::file_type::not_found;
    if ((!ws.program.regions.empty() || regionFileThere) && !saveRegions(ws, regions)) return;
    markWorkSaved(ws);
    std::vector<std::string> saved{name, comments};
    if (!ws.program.regions.empty()) saved.push_back(regions);
    return showMessage(ws, "Saved " + namesText(saved));
  }
  if (loadProject(ws, name)) markWorkSaved(ws);
}

}  // namespace morva
