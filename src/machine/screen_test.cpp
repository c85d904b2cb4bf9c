#include "machine/screen.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "case_names.h"

namespace morva {
namespace {

constexpr uint8_t kBackground = 6;
constexpr uint8_t kLightBlue = 14;

// A machine's RAM and colour RAM after the KERNAL's start: screen at $0400
// cleared, light blue text on a blue background.
class ScreenTest : public ::testing::Test {
 protected:
  ScreenTest() : ram(0x10000, 0), colour(0x400, 0), pointers(0x15) {
    ram[0x0288] = 0x04;
    ram[0x0286] = kLightBlue;
    clearScreen(screen());
  }

  ScreenMemory screen() { return {ram.data(), colour.data(), kBackground, &pointers}; }

  void print(const std::string& petscii) {
    for (const char ch : petscii) printChar(screen(), static_cast<uint8_t>(ch));
  }

  std::vector<uint8_t> ram;
  std::vector<uint8_t> colour;
  uint8_t pointers;  // $D018 as the KERNAL leaves it: screen $0400, characters $1000
};

struct PrintCase {
  const char* what;
  std::string petscii;
  std::vector<std::pair<unsigned, std::string>> rows;  // rows that are not blank
  unsigned row;
  unsigned column;
};

class PrintTest : public ScreenTest, public ::testing::WithParamInterface<PrintCase> {};

TEST_P(PrintTest, ShowsTheTextAndMovesTheCursor) {
  const PrintCase& c = GetParam();
  print(c.petscii);
  std::vector<std::string> expected(kScreenRows, std::string(kScreenColumns, ' '));
  for (const auto& [row, text] : c.rows) expected[row].replace(0, text.size(), text);
  EXPECT_EQ(screenRows(ram.data()), expected);
  EXPECT_EQ(ram[0xD6], c.row);
  EXPECT_EQ(ram[0xD3], c.column);
  const unsigned line = 0x0400 + c.row * 40;
  EXPECT_EQ(ram[0xD1] | ram[0xD2] << 8, line);
  EXPECT_EQ(ram[0xF3] | ram[0xF4] << 8, line - 0x0400 + 0xD800);
}

const std::string k45 = std::string(45, 'A');

std::string numberedLines(unsigned count) {
  std::string text;
  for (unsigned i = 0; i < count; ++i) {
    text.push_back('L');
    text.push_back(static_cast<char>('0' + i / 10));
    text.push_back(static_cast<char>('0' + i % 10));
    text.push_back('\r');
  }
  return text;
}

INSTANTIATE_TEST_SUITE_P(
    Text, PrintTest,
    ::testing::Values(
        PrintCase{"letters", "HELLO", {{0, "HELLO"}}, 0, 5},
        PrintCase{"return starts the next row", "HELLO\rWORLD", {{0, "HELLO"}, {1, "WORLD"}}, 1, 5},
        PrintCase{"shift return too", "A\x8D" "B", {{0, "A"}, {1, "B"}}, 1, 1},
        PrintCase{"past column 39 goes on in the next row", k45, {{0, std::string(40, 'A')}, {1, "AAAAA"}}, 1, 5},
        PrintCase{"digits and punctuation", "1+2=3? (A,B);:", {{0, "1+2=3? (A,B);:"}}, 0, 14},
        PrintCase{"shifted letters are graphics", "\xC1\x61", {{0, "##"}}, 0, 2},
        PrintCase{"pound and arrows", "\x5C\x5E\x5F", {{0, "\\^_"}}, 0, 3},
        PrintCase{"shift space and pi", "\xA0\xFF", {{0, " #"}}, 0, 2},
        PrintCase{"clear", "ABC\rDEF\x93X", {{0, "X"}}, 0, 1},
        PrintCase{"home", "ABC\rDEF\x13X", {{0, "XBC"}, {1, "DEF"}}, 0, 1},
        PrintCase{"cursor down keeps the column", "A\x11" "B", {{0, "A"}, {1, " B"}}, 1, 2},
        PrintCase{"cursor right", "\x1D\x1D" "A", {{0, "  A"}}, 0, 3},
        PrintCase{"cursor left", "AB\x9D\x9D" "C", {{0, "CB"}}, 0, 1},
        PrintCase{"cursor up stops at the top", "\x91\x91" "A", {{0, "A"}}, 0, 1},
        PrintCase{"cursor left stops at home", "\x9D" "A", {{0, "A"}}, 0, 1},
        PrintCase{"cursor right past column 39", std::string(40, '\x1D') + "A", {{1, "A"}}, 1, 1},
        PrintCase{"cursor left at a row's start", "\r\x9DX", {{0, std::string(39, ' ') + "X"}}, 1, 0},
        PrintCase{"delete", "ABC\x14", {{0, "AB"}}, 0, 2},
        PrintCase{"delete closes the row", "ABC\x9D\x14", {{0, "AC"}}, 0, 1},
        PrintCase{"delete at a row's start", std::string(40, 'A') + "\x14", {{0, std::string(39, 'A')}}, 0, 39},
        PrintCase{"delete at home", "\x14" "A", {{0, "A"}}, 0, 1},
        PrintCase{"insert opens the row", "ABC\x9D\x9D\x94X", {{0, "AXBC"}}, 0, 2},
        PrintCase{"insert in a full row does nothing", std::string(39, 'A') + "B\x91\x94", {{0, std::string(39, 'A') + "B"}},
                  0, 0},
        PrintCase{"case switches do nothing", "\x0E" "A\x8E" "B\x08\x09\x07", {{0, "AB"}}, 0, 2},
        PrintCase{"quote mode shows controls", "\"\x93\x11\x05\"", {{0, "\"#QE\""}}, 0, 5},
        PrintCase{"quote mode still deletes", "\"AB\x14", {{0, "\"A"}}, 0, 2},
        PrintCase{"return ends quote mode", "\"\rA\x93", {}, 0, 0},
        PrintCase{"pending inserts show controls", "AB\x9D\x94\x93", {{0, "A#B"}}, 0, 2},
        PrintCase{"a full screen scrolls up", numberedLines(25),
                  [] {
                    std::vector<std::pair<unsigned, std::string>> rows;
                    for (unsigned i = 1; i < 25; ++i) rows.push_back({i - 1, numberedLines(i + 1).substr(i * 4, 3)});
                    return rows;
                  }(),
                  24, 0},
        PrintCase{"printing past the last cell scrolls",
                  std::string(24, '\x11') + std::string(40, 'B') + "C", {{23, std::string(40, 'B')}, {24, "C"}}, 24, 1},
        PrintCase{"cursor down at the bottom scrolls", "TOP" + std::string(25, '\x11'), {}, 24, 3}),
    NamedBy<&PrintCase::what>());

TEST_F(ScreenTest, ReverseSetsBitSevenUntilOffOrReturn) {
  print("\x12" "AB\x92" "C\x12" "D\rE");
  const std::vector<uint8_t> codes(ram.begin() + 0x0400, ram.begin() + 0x0404);
  EXPECT_EQ(codes, (std::vector<uint8_t>{0x81, 0x82, 0x03, 0x84}));
  EXPECT_EQ(ram[0x0428], 0x05);
  EXPECT_EQ(ram[0xC7], 0x00);
}

TEST_F(ScreenTest, QuoteModeControlsAreReversed) {
  print("\"\x93\x05\x1C\"\x12\"");
  const std::vector<uint8_t> codes(ram.begin() + 0x0400, ram.begin() + 0x0406);
  EXPECT_EQ(codes, (std::vector<uint8_t>{0x22, 0xD3, 0x85, 0x9C, 0x22, 0xA2}));
  EXPECT_EQ(ram[0x0286], kLightBlue);  // the colour codes were shown, not obeyed
  EXPECT_EQ(ram[0xC7], 0x12);
}

struct ColourCase {
  uint8_t petscii;
  uint8_t colour;
};

class ColourCodeTest : public ScreenTest, public ::testing::WithParamInterface<ColourCase> {};

TEST_P(ColourCodeTest, SetsTheColourOfWhatFollows) {
  printChar(screen(), 'A');
  printChar(screen(), GetParam().petscii);
  printChar(screen(), 'B');
  EXPECT_EQ(ram[0x0286], GetParam().colour);
  EXPECT_EQ(colour[0], kLightBlue);
  EXPECT_EQ(colour[1], GetParam().colour);
  EXPECT_EQ(ram[0x0401], 0x02);  // the code itself takes no cell
}

INSTANTIATE_TEST_SUITE_P(Colours, ColourCodeTest,
                         ::testing::Values(ColourCase{0x90, 0}, ColourCase{0x05, 1}, ColourCase{0x1C, 2},
                                           ColourCase{0x9F, 3}, ColourCase{0x9C, 4}, ColourCase{0x1E, 5},
                                           ColourCase{0x1F, 6}, ColourCase{0x9E, 7}, ColourCase{0x81, 8},
                                           ColourCase{0x95, 9}, ColourCase{0x96, 10}, ColourCase{0x97, 11},
                                           ColourCase{0x98, 12}, ColourCase{0x99, 13}, ColourCase{0x9A, 14},
                                           ColourCase{0x9B, 15}));

TEST_F(ScreenTest, ScrollingMovesColoursAndClearsTheBottomToTheBackground) {
  print("\x1C" "RED\r\x05" "WHITE");
  plot(ram.data(), {24, 0});
  print("\x1E" "G\r");
  EXPECT_EQ(screenRows(ram.data())[0].substr(0, 5), "WHITE");
  EXPECT_EQ(screenRows(ram.data())[23].substr(0, 1), "G");
  EXPECT_EQ(colour[0], 1);
  EXPECT_EQ(colour[23 * 40], 5);
  for (unsigned column = 0; column < 40; ++column) EXPECT_EQ(colour[24 * 40 + column], kBackground);
}

TEST_F(ScreenTest, ClearSetsSpacesBackgroundAndTheLineLinks) {
  print("ABC");
  colour[999] = 3;
  clearScreen(screen());
  for (unsigned cell = 0; cell < 1000; ++cell) {
    ASSERT_EQ(ram[0x0400 + cell], 0x20) << cell;
    ASSERT_EQ(colour[cell], kBackground) << cell;
  }
  EXPECT_EQ(ram[0xD9], 0x84);
  EXPECT_EQ(ram[0xD9 + 6], 0x84);  // $04F0
  EXPECT_EQ(ram[0xD9 + 7], 0x85);  // $0518
  EXPECT_EQ(ram[0xD9 + 24], 0x87);
  EXPECT_EQ(ram[0xD3], 0);
  EXPECT_EQ(ram[0xD6], 0);
}

TEST_F(ScreenTest, TheScreenPageAt0288MovesTheEditor) {
  ram[0x0288] = 0xC0;
  clearScreen(screen());
  print("HI");
  EXPECT_EQ(ram[0xC000], 0x08);
  EXPECT_EQ(ram[0xC001], 0x09);
  EXPECT_EQ(screenRows(ram.data())[0].substr(0, 3), "HI ");
  EXPECT_EQ(ram[0xD2], 0xC0);
  EXPECT_EQ(screenRowsAt(ram.data(), 0x0400)[0].substr(0, 3), "   ");
}

// cc65's programs print CHR$(14) first and then their text in the lower
// case set's codes: "Hello" is $C8 $45 $4C $4C $4F.
TEST_F(ScreenTest, TheCaseSwitchesSetD018AndTheScreenReadsBackInThatSet) {
  print("\x0E" "\xC8" "ELLO @[");
  EXPECT_EQ(pointers, 0x17);
  EXPECT_EQ(screenRowsAt(ram.data(), 0x0400, CharacterSet::kLowerCase)[0].substr(0, 8), "Hello @[");
  EXPECT_EQ(screenRows(ram.data())[0].substr(0, 8), "#ELLO @[");
  print("\x8E");
  EXPECT_EQ(pointers, 0x15);
  print("\x08");
  EXPECT_EQ(ram[0x0291], 0x80);
  print("\x09");
  EXPECT_EQ(ram[0x0291], 0x00);
  // In quotes a switch prints as its reversed character, as the other controls do.
  print("\r\"\x0E");
  EXPECT_EQ(pointers, 0x15);
  EXPECT_EQ(ram[0x0400 + 40 + 1], 0x8E);
}

struct PlotCase {
  Cursor set;
  Cursor at;
};

class PlotTest : public ScreenTest, public ::testing::WithParamInterface<PlotCase> {};

TEST_P(PlotTest, MovesTheCursorAndItsLinePointers) {
  const PlotCase& c = GetParam();
  plot(ram.data(), c.set);
  EXPECT_EQ(readCursor(ram.data()).row, c.at.row);
  EXPECT_EQ(readCursor(ram.data()).column, c.at.column);
  EXPECT_EQ(ram[0xD1] | ram[0xD2] << 8, 0x0400 + c.at.row * 40);
  EXPECT_EQ(ram[0xF3] | ram[0xF4] << 8, 0xD800 + c.at.row * 40);
  print("X");
  EXPECT_EQ(ram[0x0400 + c.at.row * 40 + c.at.column], 0x18);
}

INSTANTIATE_TEST_SUITE_P(Cursors, PlotTest,
                         ::testing::Values(PlotCase{{5, 10}, {5, 10}}, PlotCase{{24, 38}, {24, 38}},
                                           PlotCase{{0, 45}, {1, 5}}, PlotCase{{30, 0}, {24, 0}}));

TEST_F(ScreenTest, ACursorSetPastTheScreenByAProgramStaysOnIt) {
  ram[0xD3] = 200;
  ram[0xD6] = 100;
  print("Z");
  EXPECT_EQ(ram[0x0400 + 24 * 40], 0x1A);
}

TEST(ScreenCodeTest, PetsciiToScreenCodesAsTheKernalConverts) {
  const std::vector<std::pair<uint8_t, uint8_t>> cases = {
      {0x00, 0x80}, {0x05, 0x85}, {0x1F, 0x9F}, {0x20, 0x20}, {0x30, 0x30}, {0x3F, 0x3F}, {0x40, 0x00},
      {0x41, 0x01}, {0x5A, 0x1A}, {0x5F, 0x1F}, {0x60, 0x40}, {0x7F, 0x5F}, {0x80, 0xC0}, {0x93, 0xD3},
      {0x9F, 0xDF}, {0xA0, 0x60}, {0xBF, 0x7F}, {0xC0, 0x40}, {0xC1, 0x41}, {0xDF, 0x5F}, {0xE0, 0x60},
      {0xFE, 0x7E}, {0xFF, 0x5E}};
  for (const auto& [petscii, code] : cases) {
    EXPECT_EQ(screenCode(petscii), code) << "PETSCII $" << std::hex << unsigned{petscii};
  }
}

TEST(ScreenRowsTest, ScreenCodesAsReadableCharacters) {
  std::vector<uint8_t> ram(0x10000, 0x20);
  ram[0x0288] = 0x04;
  const std::vector<std::pair<uint8_t, char>> cases = {
      {0x00, '@'}, {0x01, 'A'}, {0x1A, 'Z'}, {0x1B, '['}, {0x1C, '\\'}, {0x1D, ']'}, {0x1E, '^'},
      {0x1F, '_'}, {0x20, ' '}, {0x21, '!'}, {0x30, '0'}, {0x3F, '?'}, {0x40, '#'}, {0x5E, '#'},
      {0x60, ' '}, {0x7F, '#'}, {0x81, 'A'}, {0xA0, ' '}, {0xB9, '9'}, {0xE0, ' '}, {0xFF, '#'}};
  for (unsigned i = 0; i < cases.size(); ++i) ram[0x0400 + 40 + i] = cases[i].first;
  const std::vector<std::string> rows = screenRows(ram.data());
  ASSERT_EQ(rows.size(), 25u);
  for (const std::string& row : rows) EXPECT_EQ(row.size(), 40u);
  for (unsigned i = 0; i < cases.size(); ++i) {
    EXPECT_EQ(rows[1][i], cases[i].second) << "screen code $" << std::hex << unsigned{cases[i].first};
  }
}

}  // namespace
}  // namespace morva
