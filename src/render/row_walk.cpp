#include "render/row_walk.h"

namespace morva {

RowWalk rowWalkAt(const Program& program, int32_t address) {
  RowWalk cursor;
  cursor.address = address;
  cursor.prevClass = readClass(program, address);
  return cursor;
}

RowStep enterRow(const Program& program, RowWalk& cursor) {
  RowStep step;
  step.rowClass = readClass(program, cursor.address);
  step.separatorBefore = step.rowClass != cursor.prevClass || cursor.flowBreak;
  cursor.prevClass = step.rowClass;
  return step;
}

void takeRow(const Program& program, RowWalk& cursor, Row& row) {
  makeRow(program, cursor.strip, cursor.address, row);
  leaveRow(cursor, row);
}

}  // namespace morva
