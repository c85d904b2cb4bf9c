#include "browse/browser.h"

#include "browse/comment_editor.h"
#include "browse/help.h"
#include "browse/label_editor.h"
#include "browse/label_import_prompt.h"
#include "browse/project_file.h"
#include "browse/prompt.h"
#include "browse/references.h"
#include "browse/selection.h"
#include "browse/spawn_undo.h"
#include "browse/unsaved_work.h"
#include "render/line_map.h"
#include "render/page.h"
#include "render/step_back.h"
#include "trace/reports.h"

namespace morva {

namespace {

// Up (one row) and page up (kPageUpSteps rows, drawn once).
void moveUp(Workspace& ws, BrowserState& state, int rows) {
  state.topAddress = stepBackRows(ws.program, state.topAddress, rows);
  if (state.topAddress < ws.program.startAddress) state.topAddress = ws.program.startAddress;
}

}  // namespace

int32_t rowBelowTop(const Workspace& ws, const BrowserState& state) {
  // A page whose first row already runs past the end leaves secondRowAddress
  // from an earlier page; the last row of the program stays on top then.
  const bool onlyLastRow = entryCount(state.lineMap) <= 1 && ws.nextPageAddress == state.topAddress;
  return onlyLastRow ? state.topAddress : ws.secondRowAddress;
}

namespace {

void carryOut(Workspace& ws, BrowserState& state, const std::string& key) {
  if (key == kKeyUp) {
    moveUp(ws, state, 1);
  } else if (key == kKeyPageUp) {
    moveUp(ws, state, kPageUpSteps);
  } else if (key == kKeyDown) {
    state.topAddress = rowBelowTop(ws, state);
  } else if (key == kKeyPageDown) {
    state.topAddress = ws.nextPageAddress;
  } else if (key == "j") {
    const int32_t p = promptAddress(ws, "Jump to: ");
    if (p != -1) jumpTo(state, p);
  } else if (key == "s") {
    selectRange(ws, state);
  } else if (key == "c") {
    classifySelection(ws);
  } else if (key == "a") {
    spawnInteractive(ws, state);
  } else if (key == "u") {
    undoSpawn(ws, state);
  } else if (key == "D") {
    showLabels(ws);
    ws.console.sleepOrKey(0);  // the closing key is the next command
  } else if (key == "S") {
    showClassRanges(ws);
    ws.console.sleepOrKey(0);
  } else if (key == "l") {
    editLabels(ws);
  } else if (key == "i") {
    importLabelsPrompt(ws);
  } else if (key == "f") {
    fileMenu(ws);
  } else if (key == "T") {
    showLabelLookups(ws);  // takes its closing key itself
  } else if (key == "g") {
    followOperand(ws, state);
  } else if (isBackspaceKey(key)) {
    goBack(state);
  } else if (key == "x") {
    showReferences(ws, state);
  } else if (key == "/") {
    findCommand(ws, state);
  } else if (key == "n") {
    findNext(ws, state);
  } else if (key == ";") {
    editComment(ws, state);
  } else if (key == "?") {
    showHelp(ws);  // takes its closing key itself
  }
}

}  // namespace

void browserCommand(Workspace& ws, BrowserState& state, const std::string& key) {
  // A new trace starts its own count; "u" ends it.
  const bool counted = ws.undoAvailable != 0 && key != "a" && key != "u";
  const std::string before = counted ? undoneState(ws.program) : std::string();
  carryOut(ws, state, key);
  if (counted && ws.undoAvailable != 0 && undoneState(ws.program) != before) ++state.undo.laterChanges;
}

void runBrowser(Workspace& ws, BrowserState& state) {
  ws.selectionStart = -1;
  ws.selectionEnd = -1;
  state.topAddress = ws.program.startAddress;
  markWorkSaved(ws);
  // The backend asks too when it would end the run by itself.
  Backend* backend = ws.console.backend();
  struct Unhook {
    Backend* backend;
    ~Unhook() {
      if (backend) backend->unsavedWork = nullptr;
    }
  } unhook{backend};
  if (backend) backend->unsavedWork = [&ws] { return workUnsaved(ws); };
  for (;;) {
    drawPage(ws, state.topAddress, state.lineMap);
    const std::string key = ws.console.waitKey();
    if (key == kKeyEsc) {
      if (mayLeave(ws)) return;
      continue;  // the key that answered the question is not carried out
    }
    browserCommand(ws, state, key);
    if (state.topAddress < ws.program.startAddress) state.topAddress = ws.program.startAddress;
  }
}

void runBrowser(Workspace& ws) {
  BrowserState state;
  runBrowser(ws, state);
}

}  // namespace morva
