#include "browse/references.h"

#include <algorithm>
#include <span>
#include <vector>

#include "browse/browser_state.h"
#include "browse/follow.h"
#include "browse/line_editor.h"
#include "browse/prompt.h"
#include "text/cp437.h"
#include "render/asm_row.h"
#include "render/page.h"
#include "trace/labels.h"
#include "trace/xrefs.h"

namespace morva {

namespace {

constexpr int kKindColumn = 60;
constexpr int kListRows = kPageRowCount;  // rows 1 to 47

// "kCHROUT ($FFD2)" for a named address, "$00FB" for another.
std::string describe(const Workspace& ws, int32_t address) {
  const int32_t label = findLabelByAddress(ws.program.labels, address);
  std::string text = "$";
  text += hex4(address);
  if (label < 0 || label >= kLabelRecords) return text;
  return trimmedName(ws.program.labels.records[static_cast<size_t>(label)]) + " (" + text + ")";
}

struct ListView {
  std::vector<XrefEntry> entries;
  size_t cursor = 0;
  size_t first = 0;  // entry on row 1
};

// One row as the listing draws the instruction, the kind in its column.
void drawEntry(Workspace& ws, const XrefEntry& entry, bool underCursor) {
  Console& con = ws.console;
  writeRowStart(ws, entry.from, underCursor);
  Row row;
  asmRow(ws.program, entry.from, row);
  writeSpans(con, row.text);
  con.tabTo(kKindColumn);
  con.setColor(underCursor ? kColourSelected : kColourText);
  con.write(std::string(xrefKindName(entry.kind)));
  con.setColor(kColourText);
  con.writeLine();
}

void drawList(Workspace& ws, const ListView& view, const std::string& title) {
  Console& con = ws.console;
  con.clearScreen();
  for (size_t i = view.first; i < view.entries.size() && i < view.first + kListRows; ++i) {
    drawEntry(ws, view.entries[i], i == view.cursor);
  }
  con.locate(kPromptRow, 1);
  con.setColor(kColourText);
  con.write(title + " " + std::to_string(view.cursor + 1) + "/" + std::to_string(view.entries.size()));
}

void moveCursor(ListView& view, const std::string& key) {
  const size_t last = view.entries.size() - 1;
  if (key == kKeyUp && view.cursor > 0) --view.cursor;
  if (key == kKeyDown && view.cursor < last) ++view.cursor;
  if (key == kKeyPageUp) {
    view.cursor = view.cursor > kListRows ? view.cursor - kListRows : 0;
    view.first = view.first > kListRows ? view.first - kListRows : 0;
  }
  if (key == kKeyPageDown) {
    const size_t lastFirst = view.entries.size() > kListRows ? view.entries.size() - kListRows : 0;
    view.cursor = view.cursor + kListRows < last ? view.cursor + kListRows : last;
    view.first = view.first + kListRows < lastFirst ? view.first + kListRows : lastFirst;
  }
  if (view.cursor < view.first) view.first = view.cursor;
  if (view.cursor >= view.first + kListRows) view.first = view.cursor - kListRows + 1;
}

}  // namespace

int32_t referenceTarget(Workspace& ws, const std::string& answer, int32_t top) {
  if (answer.empty()) return wrapAddress(top);
  if (answer[0] == '$') {
    const std::string digits = answer.size() > 4 ? answer.substr(answer.size() - 4) : answer;
    if (!isHex4(digits)) {
      showMessage(ws, "Address " + answer + " is not four hex digits");
      return -1;
    }
    return parseHex4(digits);
  }
  const int32_t index = findLabelByName(ws.program.labels, answer);
  if (index < 0 || index >= kLabelRecords) {
    showMessage(ws, "Label '" + answer + "' not found");
    return -1;
  }
  return wrapAddress(ws.program.labels.records[static_cast<size_t>(index)].address);
}

void showReferences(Workspace& ws, BrowserState& state) {
  std::string answer;
  if (!editAnswer(ws, "References to: ", answer)) return;
  const int32_t target = referenceTarget(ws, trimBlanks(utf8ToCp437(answer)), state.topAddress);
  if (target < 0) return;

  ListView view;
  const XrefIndex& index = currentXrefs(ws.program, state.xrefs);
  const std::span<const XrefEntry> direct = xrefsTo(index, target);
  view.entries.assign(direct.begin(), direct.end());
  // A row of a region runs at another address: the references to that one
  // count too, in the order of the referring instructions.
  const int32_t place = programAddressOf(ws.program, target);
  const int32_t run = runAddressOf(ws.program, place);
  for (const int32_t other : {place, run}) {
    if (other == target) continue;
    const std::span<const XrefEntry> more = xrefsTo(index, other);
    view.entries.insert(view.entries.end(), more.begin(), more.end());
  }
  std::stable_sort(view.entries.begin(), view.entries.end(),
                   [](const XrefEntry& a, const XrefEntry& b) { return a.from < b.from; });
  const std::string name = describe(ws, target);
  if (view.entries.empty()) {
    showMessage(ws, "No references to " + name);
    return;
  }
  const std::string title = "References to " + name + ":";
  for (;;) {
    drawList(ws, view, title);
    const std::string key = ws.console.waitKey();
    if (key == kKeyEsc) return;
    if (key == kKeyEnter) {
      jumpTo(state, view.entries[view.cursor].from);
      return;
    }
    moveCursor(view, key);
  }
}

}  // namespace morva
