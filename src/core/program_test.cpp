#include "core/program.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>

namespace morva {
namespace {

bool allZero(const ByteMap& map) {
  return std::all_of(map.begin(), map.end(), [](uint8_t b) { return b == 0; });
}

// The program is copied for the undo file and the analysis's trials: a copy
// that shared its bytes with the original would let a trial change the
// program it only looks at.
TEST(ByteMap, CopiesAreTheirOwnAndMovesLeaveAClearedMap) {
  Program program;
  EXPECT_TRUE(allZero(program.memory));
  EXPECT_TRUE(allZero(program.classes));
  writeByte(program, 0xFFFF, 0x60);
  setClass(program, 0x0801, kClassBasic);

  Program copy = program;
  EXPECT_EQ(copy.memory, program.memory);
  setClass(copy, 0x0801, kClassAsm);
  EXPECT_EQ(readClass(program, 0x0801), kClassBasic);
  EXPECT_FALSE(copy.classes == program.classes);

  copy = program;  // assigned over an existing map
  EXPECT_EQ(readClass(copy, 0x0801), kClassBasic);

  Program moved = std::move(copy);
  EXPECT_EQ(readByte(moved, 0xFFFF), 0x60);
  EXPECT_TRUE(allZero(copy.memory));  // cleared, never empty
  writeByte(copy, 0x1000, 1);         // and still writable

  moved.memory.clear();
  EXPECT_TRUE(allZero(moved.memory));
  moved.classes.fill(kClassHexDump);
  EXPECT_EQ(readClass(moved, 0x0000), kClassHexDump);
  EXPECT_EQ(readClass(moved, 0xFFFF), kClassHexDump);
}

}  // namespace
}  // namespace morva
