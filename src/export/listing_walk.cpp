#include "export/listing_walk.h"

#include <vector>

#include "render/asm_row.h"
#include "render/row_walk.h"
#include "trace/labels.h"

namespace morva {

void walkListing(const Program& program, RowText text,
                 const std::function<void(const Row& row, bool separatorBefore)>& visit) {
  if (program.endAddress < program.startAddress) return;
  const bool whole = text == RowText::kWhole;
  // The label of every address, looked up once.
  const LabelIndex labelAt = whole ? labelIndexByAddress(program.labels) : LabelIndex();

  RowWalk cursor = rowWalkAt(program, program.startAddress);
  Row row;
  while (cursor.address <= program.endAddress) {
    const int32_t a = cursor.address;
    const RowStep step = enterRow(program, cursor);
    if (whole || step.rowClass != kClassAsm) {
      takeRow(program, cursor, row);
      row.label = whole ? labelAt[wrapAddress(a)] : -1;
    } else {
      row.address = a;
      row.rowClass = step.rowClass;
      row.label = -1;
      row.comment = nullptr;
      clearText(row.text);
      row.next = asmRowEnd(program, a, row.flowBreak);
      leaveRow(cursor, row);
    }
    visit(row, step.separatorBefore);
  }
}

}  // namespace morva
