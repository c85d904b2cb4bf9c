#include "terminal/curses_backend.h"

#include <gtest/gtest.h>

namespace morva {
namespace {

// Curses numbering: 0 black, 1 red, 2 green, 3 yellow, 4 blue, 5 magenta, 6 cyan, 7 white.
TEST(TerminalColourTest, CgaColoursOnSixteenColourTerminal) {
  const TerminalColour expected[16] = {
      {0, false}, {4, false},  {2, false},  {6, false},  {1, false},  {5, false},  {3, false},  {7, false},
      {8, false}, {12, false}, {10, false}, {14, false}, {9, false}, {13, false}, {11, false}, {15, false},
  };
  for (int cga = 0; cga < 16; ++cga) {
    EXPECT_EQ(terminalColour(cga, 16), expected[cga]) << "CGA " << cga;
    EXPECT_EQ(terminalColour(cga, 256), expected[cga]) << "CGA " << cga << " on 256 colours";
  }
}

TEST(TerminalColourTest, BrightColoursUseBoldOnEightColourTerminal) {
  const TerminalColour expected[16] = {
      {0, false}, {4, false}, {2, false}, {6, false}, {1, false}, {5, false}, {3, false}, {7, false},
      {0, true},  {4, true},  {2, true},  {6, true},  {1, true},  {5, true},  {3, true},  {7, true},
  };
  for (int cga = 0; cga < 16; ++cga) EXPECT_EQ(terminalColour(cga, 8), expected[cga]) << "CGA " << cga;
}

// Keys that curses does not know arrive as Esc and the rest of their
// sequence; only Esc followed by no sequence is the Esc key.
TEST(EscapeTailTest, SequencesAfterEsc) {
  const struct {
    std::u32string_view tail;
    EscapeTail expected;
  } cases[] = {
      {U"", EscapeTail::kPartial},        {U"[", EscapeTail::kPartial},
      {U"[B", EscapeTail::kWhole},        {U"[1;5", EscapeTail::kPartial},
      {U"[1;5A", EscapeTail::kWhole},     {U"[15~", EscapeTail::kWhole},
      {U"[?1;2c", EscapeTail::kWhole},    {U"[ q", EscapeTail::kWhole},
      {U"O", EscapeTail::kPartial},       {U"OB", EscapeTail::kWhole},
      {U"x", EscapeTail::kNone},          {U"\x1b", EscapeTail::kNone},
      {U"\r", EscapeTail::kNone},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(escapeTail(cases[i].tail), cases[i].expected) << "case " << i;
  }
}

}  // namespace
}  // namespace morva
