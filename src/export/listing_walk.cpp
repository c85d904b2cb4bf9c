#include "export/listing_walk.h"

#include <vector>

#include "render/asm_row.h"
#include "trace/labels.h"

namespace morva {

void walkListing(const Program& program, RowText text,
                 const std::function<void(const Row& row, bool separatorBefore)>& visit) {
  if (program.endAddress < program.startAddress) return;
  const bool whole = text == RowText::kWhole;
  // The label of every address, looked up once.
  const LabelIndex labelAt = whole ? labelIndexByAddress(program.labels) : LabelIndex();

  int prevClass = readClass(program, program.startAddress);
  bool flowBreak = false;
  HiResStrip strip;
  Row row;
  for (int32_t a = program.startAddress; a <= program.endAddress; a = row.next) {
    const int rowClass = readClass(program, a);
    const bool separatorBefore = rowClass != prevClass || flowBreak;
    prevClass = rowClass;
    if (whole || rowClass != kClassAsm) {
      makeRow(program, strip, a, row);
      row.label = whole ? labelAt[wrapAddress(a)] : -1;
    } else {
      row.address = a;
      row.rowClass = rowClass;
      row.label = -1;
      row.comment = nullptr;
      clearText(row.text);
      row.next = asmRowEnd(program, a, row.flowBreak);
    }
    flowBreak = row.flowBreak;
    visit(row, separatorBefore);
  }
}

}  // namespace morva
