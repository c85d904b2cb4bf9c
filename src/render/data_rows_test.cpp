#include "render/data_rows.h"

#include "render_fixture.h"
#include "case_names.h"

namespace morva {
namespace {

const std::string F(1, '\xDB');  // full block
const std::string M(1, '\xB1');  // medium shade
const std::string L(1, '\xB0');  // light shade

TEST(PatternTest, BitAndPairPatterns) {
  EXPECT_EQ(bitRow(0x81), F + "......" + F);
  EXPECT_EQ(bitRow(0x00), "........");
  EXPECT_EQ(bitRow(0xFF), F + F + F + F + F + F + F + F);
  EXPECT_EQ(bitRow(0x50), "." + F + "." + F + "....");
  EXPECT_EQ(multiColourRow(0xE4), F + F + M + M + L + L + "..");
  EXPECT_EQ(multiColourRow(0x1B), ".." + L + L + M + M + F + F);
}

using DataRowTest = RenderTest;

std::vector<int> sequence(int n, int first = 0) {
  std::vector<int> out;
  for (int i = 0; i < n; ++i) out.push_back((first + i) & 0xFF);
  return out;
}

TEST_F(DataRowTest, SpriteRunOf63BytesGives21FullRows) {
  load(0x3000, sequence(63), kClassSprite);
  draw(0x3000);
  const std::vector<std::string> rows = entries();
  ASSERT_EQ(rows.size(), 21u);
  for (int r = 0; r < 21; ++r) {
    EXPECT_EQ(rows[static_cast<size_t>(r)], hex4(0x3000 + 3 * r));
    EXPECT_EQ(content(r + 1), bitRow(3 * r) + " " + bitRow(3 * r + 1) + " " + bitRow(3 * r + 2));
  }
}

TEST_F(DataRowTest, SpriteRowsEndShortWithPrematureEnd) {
  load(0x3000, {0xFF, 0x81, 0x00, 0x18, 0x3C}, kClassSprite);
  place(0x3005, {0x01}, kClassHexDump);
  classify(0x3003, 0x3003, kClassSprite);
  setClass(ws, 0x3004, kClassHexDump);
  draw(0x3000);
  EXPECT_EQ(content(1), bitRow(0xFF) + " " + bitRow(0x81) + " " + bitRow(0x00));
  EXPECT_EQ(content(2), bitRow(0x18) + " <Premature end>");
  EXPECT_EQ((std::vector<std::string>{"3000", "3003", "----", "3004"}), entries());
}

TEST_F(DataRowTest, MultiColourSpriteRowShowsTwoOfAShortRun) {
  load(0x3000, {0xE4, 0x1B, 0x00}, kClassMultiSprite);
  setClass(ws, 0x3002, kClassHexDump);
  draw(0x3000);
  EXPECT_EQ(content(1), multiColourRow(0xE4) + " " + multiColourRow(0x1B) + " <Premature end>");
  EXPECT_EQ((std::vector<std::string>{"3000", "----", "3002"}), entries());
}

TEST_F(DataRowTest, CharacterRowsCoverOneByteEach) {
  load(0x3800, {0x3C, 0x66}, kClassCharacter);
  place(0x3802, {0xE4}, kClassMultiCharacter);
  ws.program.endAddress = 0x3802;
  draw(0x3800);
  EXPECT_EQ(content(1), bitRow(0x3C));
  EXPECT_EQ(content(2), bitRow(0x66));
  EXPECT_EQ(content(4), multiColourRow(0xE4));
  EXPECT_EQ((std::vector<std::string>{"3800", "3801", "----", "3802"}), entries());
}

TEST_F(DataRowTest, HexRunOf20BytesAndANewRunAfterAnotherClass) {
  load(0x2000, sequence(23), kClassHexDump);
  setClass(ws, 0x2014, kClassAsciiDump);
  draw(0x2000);
  EXPECT_EQ(content(1), "00 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F");
  EXPECT_EQ(content(2), "10 11 12 13");
  EXPECT_EQ(content(6), "15 16");
  EXPECT_EQ((std::vector<std::string>{"2000", "2010", "----", "2014", "----", "2015"}), entries());
}

// Text rows show PETSCII as the C64 prints it in its lower-case set; the
// control codes below 32 as the letters and signs from "@" on in colour 7,
// every other byte that prints no character as its own glyph.
TEST_F(DataRowTest, AsciiDumpShowsPetsciiTextAsTheC64PrintsIt) {
  const struct {
    const char* what;
    std::vector<int> bytes;
    std::vector<Segment> spans;
  } cases[] = {
      // cc65's "Warning: This program": capitals shifted, small letters at $41-$5A.
      {"cc65's text",
       {0xD7, 0x41, 0x52, 0x4E, 0x49, 0x4E, 0x47, 0x3A, 0x20, 0xD4, 0x48, 0x49, 0x53, 0x20, 0x50, 0x52, 0x4F, 0x47,
        0x52, 0x41, 0x4D},
       {{"Warning: This program", 14}}},
      {"shifted letters at $61-$7A", {0x61, 0x7A, 0x41}, {{"AZa", 14}}},
      {"signs and digits", {0x20, 0x21, 0x27, 0x28, 0x30, 0x39, 0x3F, 0x40}, {{" !'(09?@", 14}}},
      {"the C64's own signs", {0x5B, 0x5C, 0x5D, 0x5E, 0x5F}, {{"[\x9C]\x18\x1B", 14}}},
      {"control codes", {0x01, 0x0D, 0x1F, 0x41}, {{"AM_", 7}, {"a", 14}}},
      {"graphics and codes above", {0x60, 0x7B, 0x93, 0xA0, 0xC0, 0xDB, 0xFF}, {{"`{\x93\xA0\xC0\xDB\xFF", 14}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ws.program.classes.fill(kClassWrong);
    load(0x4000, c.bytes, kClassAsciiDump);
    draw(0x4000);
    expectContent(1, c.spans);
  }
}

TEST_F(DataRowTest, AsciiDumpRowsAre40BytesWide) {
  load(0x4000, std::vector<int>(45, 0x41), kClassAsciiDump);
  draw(0x4000);
  EXPECT_EQ(content(1), std::string(40, 'a'));
  EXPECT_EQ(content(2), std::string(5, 'a'));
  EXPECT_EQ((std::vector<std::string>{"4000", "4028"}), entries());
}

TEST_F(DataRowTest, WordDumpWithALoneLastByte) {
  load(0x5000, {0x34, 0x12, 0x78, 0x56, 0x9A}, kClassWordDump);
  draw(0x5000);
  EXPECT_EQ(content(1), "1234 5678 9A");
}

TEST_F(DataRowTest, WordDumpRowsHoldEightWords) {
  load(0x5000, sequence(19), kClassWordDump);
  draw(0x5000);
  EXPECT_EQ(content(1), "0100 0302 0504 0706 0908 0B0A 0D0C 0F0E");
  EXPECT_EQ(content(2), "1110 12");
  EXPECT_EQ((std::vector<std::string>{"5000", "5010"}), entries());
}

struct WideCase {
  const char* what;
  int cls;
  int count;  // bytes of that class, values 0, 1, 2 ...; a hex dump byte follows
  std::vector<std::string> rows;
};

class WideDumpTest : public RenderTest, public ::testing::WithParamInterface<WideCase> {};

TEST_P(WideDumpTest, EveryRowCoversItsBytes) {
  const WideCase& c = GetParam();
  load(0x6000, sequence(c.count + 1), c.cls);
  setClass(ws, 0x6000 + c.count, kClassHexDump);
  draw(0x6000);
  std::vector<std::string> want;
  for (size_t r = 0; r < c.rows.size(); ++r) {
    EXPECT_EQ(content(static_cast<int>(r) + 1), c.rows[r]) << c.what;
    want.push_back(hex4(0x6000 + 16 * static_cast<int32_t>(r)));
  }
  want.push_back("----");
  want.push_back(hex4(0x6000 + c.count));
  EXPECT_EQ(entries(), want) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Classes, WideDumpTest,
    ::testing::Values(
        WideCase{"32-bit", kClass32BitDump, 22,
                 {"03020100 07060504 0B0A0908 0F0E0D0C", "13121110 14 15"}},
        WideCase{"16-bit", kClass16BitDump, 19,
                 {"0100 0302 0504 0706 0908 0B0A 0D0C 0F0E", "1110 12"}},
        WideCase{"8-bit", kClass8BitDump, 18,
                 {"00 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F", "10 11"}},
        WideCase{"unknown", kClassUnknown, 3, {"00 01 02"}},
        WideCase{"class 0 inside the program", kClassWrong, 17,
                 {"00 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F", "10"}},
        WideCase{"code 200", 200, 2, {"00 01"}},
        WideCase{"code 255", 255, 5, {"00 01 02 03 04"}}),
    NamedBy<&WideCase::what>());

TEST_F(DataRowTest, Class0RowsStopAtTheEndOfTheProgram) {
  load(0x6000, {1, 2, 3}, kClassWrong);
  draw(0x6000);
  EXPECT_EQ(content(1), "01 02 03");
  EXPECT_EQ(entries(), std::vector<std::string>{"6000"});
  EXPECT_EQ(page.lastRowLength, 3);
}

// Addresses of the rows of a page, separators left out.
std::vector<int32_t> rowAddresses(const std::vector<std::string>& entries) {
  std::vector<int32_t> out;
  for (const auto& e : entries) {
    if (e != "----") out.push_back(parseHex4(e));
  }
  return out;
}

TEST_F(DataRowTest, HiResRunOf320Bytes) {
  std::vector<int> bytes = sequence(320);
  load(0x2000, bytes, kClassHiRes);
  draw(0x2000);
  const std::vector<int32_t> rows = rowAddresses(entries());
  std::vector<int32_t> want;
  for (int strip = 0; strip < 6; ++strip) {
    for (int r = 0; r < 8; ++r) want.push_back(0x2000 + 48 * strip + r);
  }
  ASSERT_GE(rows.size(), 17u);
  EXPECT_EQ(std::vector<int32_t>(rows.begin(), rows.begin() + 17),
            std::vector<int32_t>(want.begin(), want.begin() + 17));
  std::string first;
  for (int k = 0; k < 6; ++k) first += bitRow(8 * k) + " ";
  first.pop_back();
  EXPECT_EQ(content(1), first);
}

TEST_F(DataRowTest, HiResShortLastStrip) {
  // 116 bytes: the third strip from $2060 has 20 bytes.
  load(0x2000, sequence(116), kClassHiRes);
  draw(0x2060);
  EXPECT_EQ(entries(), (std::vector<std::string>{"2060", "2061", "2062", "2063", "2064", "2065",
                                                 "2066", "2067"}));
  EXPECT_EQ(content(1), bitRow(0x60) + " " + bitRow(0x68) + " " + bitRow(0x70));
  EXPECT_EQ(content(5), bitRow(0x64) + " " + bitRow(0x6C));
  // The eighth row covers up to $2073, the end of the run and the program.
  EXPECT_EQ(page.lastRowLength, 0x2074 - 0x2067);
}

TEST_F(DataRowTest, MultiColourHiResShortStripGoesOnByteByByte) {
  load(0x2000, sequence(116), kClassMultiHiRes);
  draw(0x2060);
  std::vector<std::string> want;
  for (int32_t a = 0x2060; a <= 0x2073; ++a) want.push_back(hex4(a));
  EXPECT_EQ(entries(), want);
  EXPECT_EQ(content(9), multiColourRow(0x68) + " " + multiColourRow(0x70));  // $2068
  EXPECT_EQ(content(13), multiColourRow(0x6C));                             // $206C
}

TEST_F(DataRowTest, HiResPageStartingInsideAStripListsOneBytePerRow) {
  load(0x2000, sequence(96), kClassHiRes);
  draw(0x2008);
  std::vector<std::string> want;
  for (int32_t a = 0x2008; a < 0x2008 + 47; ++a) want.push_back(hex4(a));
  EXPECT_EQ(entries(), want);
}

TEST_F(DataRowTest, ForeignByteStopsTheMoveOverAStrip) {
  for (int cls : {kClassHiRes, kClassMultiHiRes}) {
    SCOPED_TRACE(cls);
    load(0x2000, sequence(96), cls);
    setClass(ws, 0x2020, kClassHexDump);
    draw(0x2000);
    const std::vector<std::string> e = entries();
    ASSERT_GE(e.size(), 10u);
    // $2007 moves over $2008 to $201F and stops at the hex byte.
    EXPECT_EQ(std::vector<std::string>(e.begin() + 7, e.begin() + 10),
              (std::vector<std::string>{"2007", "----", "2020"}));
  }
}

}  // namespace
}  // namespace morva
