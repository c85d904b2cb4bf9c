#include "render/row.h"

#include "render/asm_row.h"
#include "render/basic_row.h"
#include "render/data_rows.h"

namespace morva {

void clearText(SpanText& text) {
  text.glyphs.clear();
  text.spans.clear();
}

void makeRow(const Program& program, HiResStrip& strip, int32_t address, Row& row) {
  row.address = address;
  row.next = address;
  row.rowClass = readClass(program, address);
  row.flowBreak = false;
  row.extraRows = 0;
  row.linkSpans = 0;
  // Every row format shows the comment of the row's address at its end.
  const auto found = program.comments.find(wrapAddress(address));
  row.comment = found != program.comments.end() ? &found->second : nullptr;
  clearText(row.text);
  switch (row.rowClass) {
    case kClassBasic:
      return basicRow(program, address, row);
    case kClassAsm:
      return asmRow(program, address, row);
    case kClassSprite:
      return spriteRow(program, address, false, row);
    case kClassMultiSprite:
      return spriteRow(program, address, true, row);
    case kClassCharacter:
      return characterRow(program, address, false, row);
    case kClassMultiCharacter:
      return characterRow(program, address, true, row);
    case kClassHexDump:
      return hexDumpRow(program, address, row);
    case kClassAsciiDump:
      return asciiDumpRow(program, address, row);
    case kClassWordDump:
    case kClass16BitDump:
      return wordDumpRow(program, address, row);
    case kClass32BitDump:
      return longDumpRow(program, address, row);
    case kClassHiRes:
    case kClassMultiHiRes:
      return hiResRow(program, strip, address, row);
    default:  // 8-Bit Dump, Unknown, and codes that name no class here
      return byteDumpRow(program, address, row);
  }
}

}  // namespace morva
