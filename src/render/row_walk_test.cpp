#include "render/row_walk.h"

#include <utility>
#include <vector>

#include "render_fixture.h"

namespace morva {
namespace {

using RowWalkTest = RenderTest;

// Every row from `from` to the end: its address and whether an empty row
// stands before it.
std::vector<std::pair<int32_t, bool>> walk(const Program& program, int32_t from) {
  std::vector<std::pair<int32_t, bool>> rows;
  RowWalk cursor = rowWalkAt(program, from);
  Row row;
  while (cursor.address <= program.endAddress) {
    const bool separator = enterRow(program, cursor).separatorBefore;
    const int32_t a = cursor.address;
    takeRow(program, cursor, row);
    EXPECT_EQ(row.address, a);
    EXPECT_EQ(cursor.address, row.next);
    rows.emplace_back(a, separator);
  }
  return rows;
}

TEST_F(RowWalkTest, EmptyRowsAfterTheFlowEndsAndWhereTheClassChanges) {
  // code: jsr $1000 / bne * / rts / rti / jmp ($1000) / nop, then a hex row.
  load(0x1000, {0x20, 0x00, 0x10, 0xD0, 0xFE, 0x60, 0x40, 0x6C, 0x00, 0x10, 0xEA}, kClassAsm);
  place(0x100B, {0x11, 0x22}, kClassHexDump);
  ws.program.endAddress = 0x100C;
  const std::vector<std::pair<int32_t, bool>> expected = {
      {0x1000, false}, {0x1003, false}, {0x1005, false}, {0x1006, true},
      {0x1007, true},  {0x100A, true},  {0x100B, true},
  };
  EXPECT_EQ(walk(ws.program, 0x1000), expected);
}

TEST_F(RowWalkTest, TheFirstRowHasNoEmptyRowBeforeIt) {
  // Starting right after an rts and on a class of its own.
  load(0x1000, {0x60, 0xEA, 0x55}, kClassAsm);
  place(0x1002, {0x55}, kClassHexDump);
  ws.program.endAddress = 0x1002;
  EXPECT_EQ(walk(ws.program, 0x1001), (std::vector<std::pair<int32_t, bool>>{{0x1001, false}, {0x1002, true}}));
  EXPECT_EQ(walk(ws.program, 0x1002), (std::vector<std::pair<int32_t, bool>>{{0x1002, false}}));
}

TEST_F(RowWalkTest, ARowMadeElsewhereMovesTheCursorTheSameWay) {
  // The export makes code rows without their text and leaves them with leaveRow.
  load(0x1000, {0x4C, 0x00, 0x10, 0xEA}, kClassAsm);
  RowWalk cursor = rowWalkAt(ws.program, 0x1000);
  enterRow(ws.program, cursor);
  Row row;
  row.next = 0x1003;
  row.flowBreak = true;
  leaveRow(cursor, row);
  EXPECT_EQ(cursor.address, 0x1003);
  EXPECT_TRUE(enterRow(ws.program, cursor).separatorBefore);
}

}  // namespace
}  // namespace morva
