#include "render/page.h"

#include "render/asm_row.h"
#include "render/basic_row.h"
#include "render/data_rows.h"
#include "render/line_map.h"
#include "trace/labels.h"

namespace morva {

namespace {

void writeLabelName(Console& con, const LabelRecord& record) {
  con.setColor(kColourLabel);
  con.write(trimmedNameView(record));
  con.setColor(kColourText);
}

}  // namespace

void writeRowStart(Workspace& ws, int32_t address, bool highlighted) {
  writeRowStart(ws, address, highlighted, findLabelByAddress(ws.program.labels, address));
}

void writeRowStart(Workspace& ws, int32_t address, bool highlighted, int32_t label) {
  Console& con = ws.console;
  con.setColor(highlighted ? kColourSelected : kColourText);
  char digits[4];
  putHex4(digits, address);
  con.write(std::string_view(digits, sizeof digits));
  con.setColor(kColourText);
  con.write(": ");
  if (label >= 0 && label < kLabelRecords) {
    writeLabelName(con, ws.program.labels.records[static_cast<size_t>(label)]);
  }
  con.tabTo(kRowContentColumn);
  con.setColor(kColourText);
}

int32_t drawRowContent(Workspace& ws, PageState& state, int32_t address) {
  switch (readClass(ws, address)) {
    case kClassBasic:
      return drawBasicRow(ws, state, address);
    case kClassAsm:
      return drawAsmRow(ws, state, address);
    case kClassSprite:
      return drawSpriteRow(ws, address, false);
    case kClassMultiSprite:
      return drawSpriteRow(ws, address, true);
    case kClassCharacter:
      return drawCharacterRow(ws, address, false);
    case kClassMultiCharacter:
      return drawCharacterRow(ws, address, true);
    case kClassHexDump:
      return drawHexDumpRow(ws, address);
    case kClassAsciiDump:
      return drawAsciiDumpRow(ws, address);
    case kClassWordDump:
    case kClass16BitDump:
      return drawWordDumpRow(ws, address);
    case kClass32BitDump:
      return drawLongDumpRow(ws, address);
    case kClassHiRes:
    case kClassMultiHiRes:
      return drawHiResRow(ws, state, address);
    default:  // 8-Bit Dump, Unknown, and codes that name no class here
      return drawByteDumpRow(ws, address);
  }
}

void drawPage(Workspace& ws, int32_t top, std::string& lineMap) {
  Console& con = ws.console;
  // Draw on the page that is not on screen.
  if (ws.displayPage == 0) {
    con.setPages(1, 0);
  } else {
    con.setPages(0, 1);
  }
  con.clearScreen();
  lineMap.clear();

  PageState state;
  state.address = top;
  state.rowAddress = top;
  state.prevClass = readClass(ws, top);
  bool firstRow = true;

  while (state.rowCount <= kPageRowCount - 1) {
    // A BASIC line that wraps without being counted can fill the listing
    // rows early; the rest of the page then waits for the next page.
    if (con.cursorRow() > kListingLastRow) break;
    state.rowAddress = state.address;
    const int rowClass = readClass(ws, state.address);

    if (rowClass != state.prevClass || state.flowBreak) {
      if (con.cursorRow() >= kListingLastRow) break;
      con.writeLine();
      ++state.rowCount;
      state.prevClass = rowClass;
      appendSeparatorEntry(lineMap);
      state.flowBreak = false;
    }

    const int32_t a = state.address;
    const bool selected = ws.selectionStart <= a && a <= ws.selectionEnd;
    writeRowStart(ws, a, selected);
    appendRowEntry(lineMap, a);

    state.address = drawRowContent(ws, state, a);

    if (state.address > ws.program.endAddress) break;
    if (firstRow) {
      ws.secondRowAddress = state.address;
      firstRow = false;
    }
    ++state.rowCount;
  }

  if (state.address > ws.program.endAddress) {
    ws.nextPageAddress = top;
    ws.lastRowLength = state.address - state.rowAddress;
  } else {
    ws.nextPageAddress = state.address;
  }

  // Show the finished page; later prompts write to the page on screen.
  if (ws.displayPage == 0) {
    con.setPages(1, 1);
    ws.displayPage = 1;
  } else {
    con.setPages(0, 0);
    ws.displayPage = 0;
  }
}

}  // namespace morva
