#include "browse/browser.h"

#include "browse/browser_keys.h"
#include "browse/unsaved_work.h"
#include "project/undo_file.h"
#include "render/line_map.h"
#include "render/page.h"

namespace morva {

void browserCommand(Workspace& ws, BrowserState& state, const std::string& key) {
  const BrowserKey* row = findBrowserKey(key);
  if (row == nullptr || row->command == nullptr) return;
  const bool counted = ws.undoAvailable && row->countsForUndo;
  const std::string before = counted ? undoneState(ws.program) : std::string();
  row->command(ws, state);
  if (counted && ws.undoAvailable && undoneState(ws.program) != before) ++state.undo.laterChanges;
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
    state.page = drawPage(ws, state.topAddress);
    const std::string key = ws.console.waitKey();
    if (key == kKeyEsc) {
      if (mayLeave(ws)) return;
      continue;  // the key that answered the question is not carried out
    }
    browserCommand(ws, state, key);
    if (state.stop) stopProgram(ws, state.stop->message, state.stop->status);
    if (!ws.nextProgram.empty()) return;  // MORVA goes on with the unpacked program
    if (state.topAddress < ws.program.startAddress) state.topAddress = ws.program.startAddress;
  }
}

void runBrowser(Workspace& ws) {
  BrowserState state;
  runBrowser(ws, state);
}

}  // namespace morva
