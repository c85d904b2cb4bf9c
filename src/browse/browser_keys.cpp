#include "browse/browser_keys.h"

#include "browse/browser.h"
#include "browse/comment_editor.h"
#include "browse/file_menu.h"
#include "browse/follow.h"
#include "browse/help.h"
#include "browse/label_editor.h"
#include "browse/label_import_prompt.h"
#include "browse/pager.h"
#include "browse/prompt.h"
#include "browse/references.h"
#include "browse/search.h"
#include "browse/selection.h"
#include "browse/spawn_undo.h"
#include "render/step_back.h"
#include "trace/reports.h"

namespace morva {

namespace {

// Up (one row) and page up (kPageUpSteps rows, drawn once).
void moveUp(Workspace& ws, BrowserState& state, int rows) {
  state.topAddress = stepBackRows(ws.program, state.topAddress, rows);
  if (state.topAddress < ws.program.startAddress) state.topAddress = ws.program.startAddress;
}

void rowUp(Workspace& ws, BrowserState& state) { moveUp(ws, state, 1); }
void pageUp(Workspace& ws, BrowserState& state) { moveUp(ws, state, kPageUpSteps); }
void rowDown(Workspace&, BrowserState& state) { state.topAddress = rowBelowTop(state); }
void pageDown(Workspace&, BrowserState& state) { state.topAddress = state.page.nextPageAddress; }

void jump(Workspace& ws, BrowserState& state) {
  const int32_t p = promptAddress(ws, "Jump to: ");
  if (p != -1) jumpTo(state, p);
}

void back(Workspace&, BrowserState& state) { goBack(state); }
void comment(Workspace& ws, BrowserState& state) { editComment(ws, state); }
void classify(Workspace& ws, BrowserState&) { classifySelection(ws); }
void labels(Workspace& ws, BrowserState&) { editLabels(ws); }
void importLabels(Workspace& ws, BrowserState&) { importLabelsPrompt(ws); }
void files(Workspace& ws, BrowserState&) { fileMenu(ws); }

// The reports page as `less` does; q or Esc closes them and does nothing else.
void labelList(Workspace& ws, BrowserState&) { showPager(ws, "Labels", labelRows(ws.program.labels)); }
void classList(Workspace& ws, BrowserState&) { showPager(ws, "Class ranges", classRangeRows(ws.program)); }
void labelLookups(Workspace& ws, BrowserState&) {
  showPager(ws, "Label lookups", labelLookupRows(ws.program.labels));
}
void help(Workspace& ws, BrowserState&) { showHelp(ws); }

const BrowserKey kBrowserKeys[] = {
    {kKeyUp, "", "up", "one row back", rowUp, false},
    {kKeyDown, "", "down", "one row on", rowDown, false},
    {kKeyPageUp, "", "page up", "one page back", pageUp, false},
    {kKeyPageDown, "", "page down", "one page on", pageDown, false},
    {"j", "", "j", "jump to an address ($hhhh or hhhh) or a label; a label name wins", jump, false},
    {"g", "", "g", "follow the operand of the instruction on the first row", followOperand, false},
    {kKeyBackspace, kKeyRubout, "Backspace", "back to where the last jump came from", back, false},
    {"x", "", "x", "references to an address or label: who calls, jumps, reads, writes", showReferences, false},
    {"/", "", "/", "find a text (\"READY.\") or hex bytes (A9 00 ?? D0)", findCommand, false},
    {"n", "", "n", "find the next match", findNext, false},
    {";", "", ";", "comment on the first row", comment, false},
    {"s", "", "s", "select a range", selectRange, false},
    {"c", "", "c", "give the selection a class", classify, true},
    {"a", "", "a", "trace from an address (spawn)", spawnInteractive, false},
    {"r", "", "r", "analyse: run the program, find tables and pointers, unpack it", analyseInteractive, false},
    {"u", "", "u", "undo the last spawn or analysis", undoSpawn, false},
    {"l", "", "l", "create, edit or delete a label", labels, true},
    {"i", "", "i", "import labels from a VICE, ld65, 64tass, ACME or KickAssembler file", importLabels, true},
    {"f", "", "f", "save or load the project (with its comments), export source or text", files, true},
    {"D", "", "D", "list the labels (Space, b, Home, End page; q or Esc closes)", labelList, false},
    {"S", "", "S", "list the class ranges (paged as D)", classList, false},
    {"T", "", "T", "check the lookup of every label (paged as D)", labelLookups, false},
    {"?", "", "?", "this list of keys", help, false},
    {kKeyEsc, "", "Esc", "end MORVA (with unsaved work: Esc twice)", nullptr, false},
};

}  // namespace

std::span<const BrowserKey> browserKeys() { return kBrowserKeys; }

const BrowserKey* findBrowserKey(const std::string& key) {
  for (const BrowserKey& row : kBrowserKeys) {
    if (key == row.code || (!row.otherCode.empty() && key == row.otherCode)) return &row;
  }
  return nullptr;
}

}  // namespace morva
