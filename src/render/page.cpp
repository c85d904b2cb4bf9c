#include "render/page.h"

#include <array>
#include <span>

#include "render/line_map.h"
#include "render/row_walk.h"
#include "trace/labels.h"

namespace morva {

void writeRowStart(Workspace& ws, int32_t address, bool highlighted) {
  writeRowStart(ws, address, highlighted, findLabelByAddress(ws.program.labels, address));
}

namespace {

// The frame into cells that start blank.
void frameCells(const Program& program, int32_t address, bool highlighted, int32_t label, Cell* cells) {
  putFrame(program, address, highlighted, label, [cells](size_t at, char glyph, int colour) {
    cells[at] = Cell{static_cast<uint8_t>(glyph), static_cast<uint8_t>(colour)};
  });
}

}  // namespace

void writeRowStart(Workspace& ws, int32_t address, bool highlighted, int32_t label) {
  std::array<Cell, kFrameColumns> cells;  // blank, as the cleared page holds them
  frameCells(ws.program, address, highlighted, label, cells.data());
  ws.console.writeCells(cells);
  ws.console.setColor(kColourText);
}

void writeSpans(Console& con, const SpanText& text) {
  for (size_t i = 0; i < text.spans.size(); ++i) {
    con.setColor(text.spans[i].colour);
    con.write(spanGlyphs(text, i));
  }
}

namespace {

// The cursor on column 1 of the screen row below the row, in the colour
// the row leaves set: a BASIC row its text colour, as a prompt after the
// page shows.
void endRow(Console& con, const Row& row, int nextRow) {
  con.locate(nextRow, 1);
  con.setColor(row.rowClass == kClassBasic ? kColourBasic : kColourText);
}

}  // namespace

void paintRow(Workspace& ws, const Row& row, bool highlighted) {
  Console& con = ws.console;
  const int top = con.cursorRow();
  std::string comment;
  // Most rows end well inside their screen row: the frame and the spans
  // one after the other, written in one piece from column 1.
  constexpr size_t kRoom = kColumns - kRowContentColumn + 1;
  if (row.text.glyphs.size() < kRoom) {
    std::array<Cell, kColumns> cells;  // blank, as the cleared page holds them
    frameCells(ws.program, row.address, highlighted, row.label, cells.data());
    size_t at = kFrameColumns;
    const char* glyphs = row.text.glyphs.data();
    uint32_t g = 0;
    for (const Span& span : row.text.spans) {
      for (; g < span.end; ++g) cells[at++] = Cell{static_cast<uint8_t>(glyphs[g]), span.colour};
    }
    con.writeCells(std::span<const Cell>(cells.data(), at));
    int commentColumn = 0;
    if (row.comment != nullptr && placeComment(*row.comment, con.cursorColumn(), commentColumn, comment)) {
      con.locateColumn(commentColumn);
      con.setColor(kColourComment);
      con.write(comment);
    }
    return endRow(con, row, top + 1);
  }
  writeRowStart(ws, row.address, highlighted, row.label);
  const int lines = layoutRow(row, kListingLastRow - top, comment,
                              [&con, top](int line, int column, std::string_view glyphs, int colour) {
                                con.locate(top + line, column);
                                con.setColor(colour);
                                con.write(glyphs);
                              });
  endRow(con, row, top + lines);
}

PageFound drawPage(Workspace& ws, int32_t top) {
  Console& con = ws.console;
  // Draw on the page that is not on screen.
  if (ws.displayPage == kFirstPage) {
    con.setPages(1, 0);
  } else {
    con.setPages(0, 1);
  }
  con.clearScreen();
  PageFound found;
  found.secondRowAddress = top;
  LineMap& lineMap = found.lineMap;
  lineMap.entries.reserve(kListingLastRow);  // at most one entry a screen row

  const Program& program = ws.program;
  RowWalk cursor = rowWalkAt(program, top);
  int32_t rowAddress = top;  // where the last row began
  int rowCount = 0;          // screen rows counted so far
  bool firstRow = true;
  Row row;

  while (rowCount <= kPageRowCount - 1) {
    // A BASIC line that wraps without being counted can fill the listing
    // rows early; the rest of the page then waits for the next page.
    if (con.cursorRow() > kListingLastRow) break;
    rowAddress = cursor.address;
    if (enterRow(program, cursor).separatorBefore) {
      if (con.cursorRow() >= kListingLastRow) break;
      con.writeLine();
      ++rowCount;
      appendSeparatorEntry(lineMap);
    }

    const int32_t a = cursor.address;
    const bool selected = ws.selectionStart <= a && a <= ws.selectionEnd;
    takeRow(program, cursor, row);
    row.label = findLabelByAddress(program.labels, a);
    appendRowEntry(lineMap, a);
    paintRow(ws, row, selected);
    rowCount += row.extraRows;

    if (cursor.address > program.endAddress) break;
    if (firstRow) {
      found.secondRowAddress = cursor.address;
      firstRow = false;
    }
    ++rowCount;
  }

  if (cursor.address > program.endAddress) {
    found.nextPageAddress = top;
    found.lastRowLength = cursor.address - rowAddress;
  } else {
    found.nextPageAddress = cursor.address;
  }

  // Show the finished page; later prompts write to the page on screen.
  if (ws.displayPage == kFirstPage) {
    con.setPages(1, 1);
    ws.displayPage = kSecondPage;
  } else {
    con.setPages(0, 0);
    ws.displayPage = kFirstPage;
  }
  return found;
}

}  // namespace morva
