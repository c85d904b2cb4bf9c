// The walk over the listing rows from an address on, in the order the
// page shows them: each row and the empty rows between them.
#pragma once

#include <cstdint>

#include "core/program.h"
#include "render/row.h"

namespace morva {

// Where a walk over the rows stands: the row it comes to next and what the
// rows before it leave for that row.
struct RowWalk {
  int32_t address = 0;     // the first byte of the next row
  int prevClass = 0;       // the class of the row before it
  bool flowBreak = false;  // the row before it ended with rts, rti or jmp
  HiResStrip strip;        // the hi-res strip being listed
};

// A walk whose first row starts at `address`: no empty row before it.
RowWalk rowWalkAt(const Program& program, int32_t address);

// The next row's class and whether an empty row stands before it: where
// the class changes and after rts, rti and jmp.
struct RowStep {
  int rowClass = 0;
  bool separatorBefore = false;
};

// Comes to the row at cursor.address: its step, and the walk takes its
// class as the one the following row compares with.
RowStep enterRow(const Program& program, RowWalk& cursor);

// Moves the walk past a row the caller made at cursor.address.
inline void leaveRow(RowWalk& cursor, const Row& row) {
  cursor.flowBreak = row.flowBreak;
  cursor.address = row.next;
}

// The row at cursor.address made by the format of its class (row.label
// left to the caller), and the walk past it.
void takeRow(const Program& program, RowWalk& cursor, Row& row);

}  // namespace morva
