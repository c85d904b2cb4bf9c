#include "browse/file_menu.h"

#include "browse/export_menu.h"
#include "browse/prompt.h"
#include "browse/unsaved_work.h"
#include "text/cp437.h"
#include "core/file_store.h"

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
  // A warning or a refused comment file says itself that the project loaded.
  for (const std::string& said : {message, commentMessage}) {
    if (!said.empty()) showMessage(ws, utf8ToCp437(said));
  }
  if (message.empty() && commentMessage.empty()) {
    const bool withComments = !ws.program.comments.empty();
    showMessage(ws, "Loaded " + utf8ToCp437(name) + (withComments ? " and " + utf8ToCp437(comments) : ""));
  }
  return true;
}

bool saveComments(Workspace& ws, const std::string& name) { return saveFile(ws, name, encodeComments(ws.program.comments)); }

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
  if (key == "s") {
    // Neither file is written when one of them would take a read file's place.
    const std::string refusal = overwriteRefusal(ws, {{name, FileRole::kProject}, {comments, FileRole::kComments}});
    if (!refusal.empty()) return showMessage(ws, utf8ToCp437(refusal) + kNothingSaved);
    // The comment file is written also without comments: it replaces one
    // that held comments before.
    if (!saveProject(ws, name) || !saveComments(ws, comments)) return;
    markWorkSaved(ws);
    return showMessage(ws, "Saved " + utf8ToCp437(name) + " and " + utf8ToCp437(comments));
  }
  if (loadProject(ws, name)) markWorkSaved(ws);
}

}  // namespace morva
