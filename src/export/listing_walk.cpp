#include "export/listing_walk.h"

#include <memory>

#include "render/page.h"
#include "trace/labels.h"

namespace morva {

namespace {

constexpr int kContentColumn = 23;
// Rows are drawn one under the other; the scratch screen is cleared before
// it could scroll.  A BASIC line always starts on a clear screen, where its
// row format has all listing rows for a long line, as at the top of a page.
constexpr int kLastStartRow = 40;

}  // namespace

std::vector<std::string> rowLines(const ListingRow& row) {
  std::vector<std::string> lines;
  for (int r = row.firstLine; r <= row.lastLine; ++r) {
    lines.push_back(row.screen->trimmedRow(row.screen->drawnPage(), r));
  }
  return lines;
}

std::string rowContent(const ListingRow& row) {
  std::string content;
  for (int r = row.firstLine; r <= row.lastLine; ++r) {
    std::string line = row.screen->trimmedRow(row.screen->drawnPage(), r);
    if (r == row.firstLine) line = line.size() >= kContentColumn ? line.substr(kContentColumn - 1) : "";
    content += line;
  }
  return content;
}

void walkListing(const Workspace& ws, const std::function<void(const ListingRow&)>& visit) {
  if (ws.endAddress < ws.startAddress) return;
  auto scratch = std::make_unique<Workspace>(ws);
  scratch->console = Console{};  // no backend: nothing reaches the terminal
  scratch->selectionStart = -1;
  scratch->selectionEnd = -1;
  Console& con = scratch->console;
  con.clearScreen();

  PageState state;
  state.address = ws.startAddress;
  state.prevClass = readClass(ws, ws.startAddress);
  ListingRow row;
  row.screen = &con;

  while (state.address <= ws.endAddress) {
    const int32_t a = state.address;
    const int rowClass = readClass(ws, a);
    row.address = a;
    row.rowClass = rowClass;
    row.separatorBefore = rowClass != state.prevClass || state.flowBreak;
    state.prevClass = rowClass;
    state.flowBreak = false;
    state.rowAddress = a;

    if (con.cursorRow() > kLastStartRow || (rowClass == kClassBasic && con.cursorRow() > 1)) {
      con.clearScreen();
    }
    row.firstLine = con.cursorRow();
    con.setColor(7);
    con.write(hex4(a));
    con.write(": ");
    const int32_t label = findLabelByAddress(ws.labels, a);
    if (label >= 0 && label < kLabelRecords) {
      con.setColor(10);
      con.write(trimmedName(ws.labels.records[static_cast<size_t>(label)]));
      con.setColor(7);
    }
    con.tabTo(kContentColumn);
    state.address = drawRowContent(*scratch, state, a);
    row.next = state.address;
    row.lastLine = con.cursorColumn() == 1 ? con.cursorRow() - 1 : con.cursorRow();
    if (row.lastLine < row.firstLine) row.lastLine = row.firstLine;
    visit(row);
  }
}

}  // namespace morva
