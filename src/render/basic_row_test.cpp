#include "render/basic_row.h"

#include "render_fixture.h"
#include "case_names.h"

namespace morva {
namespace {

using BasicRowTest = RenderTest;

TEST(BasicTokenTableTest, HoldsTheKeywordsOfTheTokens80ToCB) {
  ASSERT_EQ(BasicTokenTable.size(), 76u);
  const std::vector<std::pair<int, const char*>> cases = {
      {0x80, "END"},  {0x84, "INPUT#"}, {0x8F, "REM"},   {0x98, "PRINT#"}, {0x9E, "SYS"},
      {0xA3, "TAB("}, {0xA6, "SPC("},   {0xAA, "+"},     {0xAE, "^"},      {0xB1, ">"},
      {0xB3, "<"},    {0xC4, "STR$"},   {0xC9, "RIGHT$"}, {0xCA, "MID$"},  {0xCB, "GO"}};
  for (const auto& [token, keyword] : cases) {
    EXPECT_EQ(BasicTokenTable[static_cast<size_t>(token - 0x80)], keyword) << hex2(token);
  }
}

// The launcher line 10 SYS 2061, the end of the program, then code.
const std::vector<int> kLauncher = {0x0B, 0x08, 0x0A, 0x00, 0x9E, 0x32, 0x30,
                                    0x36, 0x31, 0x00, 0x00, 0x00};

TEST_F(BasicRowTest, LauncherLineAndEndOfProgram) {
  load(0x0801, kLauncher, kClassBasic);
  place(0x080D, {0x60}, kClassAsm);
  ws.program.endAddress = 0x080D;
  draw(0x0801);
  expectContent(1, {{"(", 4}, {"080B", 7}, {")", 4}, {"10 ", 7}, {"SYS", 12}, {"2061", 4}});
  expectContent(2, {{"(", 4}, {"0000", 7}, {")<End of BASIC program>", 4}});
  EXPECT_EQ(entries(), (std::vector<std::string>{"0801", "080B", "----", "080D"}));
}

struct LineCase {
  const char* what;
  std::vector<int> bytes;  // all of class 1 unless cut
  int basicBytes;          // how many of them have class 1; the rest class 7
  std::vector<Segment> row;
  int32_t covers;
};

class BasicLineTest : public RenderTest, public ::testing::WithParamInterface<LineCase> {};

TEST_P(BasicLineTest, DrawsTheLine) {
  const LineCase& c = GetParam();
  load(0x0801, c.bytes, kClassHexDump);
  classify(0x0801, 0x0801 + c.basicBytes - 1, kClassBasic);
  ws.program.endAddress += 16;
  classify(0x0801 + static_cast<int32_t>(c.bytes.size()), ws.program.endAddress, kClassHexDump);
  draw(0x0801);
  expectContent(1, c.row);
  std::vector<std::string> rows = entries();
  std::erase(rows, "----");
  ASSERT_GE(rows.size(), 2u);
  EXPECT_EQ(rows[1], hex4(0x0801 + c.covers));
}

INSTANTIATE_TEST_SUITE_P(
    Lines, BasicLineTest,
    ::testing::Values(
        LineCase{"line number 0", {0x10, 0x08, 0x00, 0x00, 0x41, 0x00}, 6,
                 {{"(", 4}, {"0810", 7}, {")", 4}, {"0 ", 7}, {"A", 4}}, 6},
        LineCase{"line number 65535", {0x10, 0x08, 0xFF, 0xFF, 0x41, 0x00}, 6,
                 {{"(", 4}, {"0810", 7}, {")", 4}, {"65535 ", 7}, {"A", 4}}, 6},
        LineCase{"control byte and pi", {0x10, 0x08, 0x01, 0x00, 0x99, 0x05, 0xFF, 0x00}, 8,
                 {{"(", 4}, {"0810", 7}, {")", 4}, {"1 ", 7}, {"PRINT", 12}, {"{05}", 4},
                  {"\xE3", 4}},
                 8},
        LineCase{"bytes CC to FE as themselves", {0x10, 0x08, 0x01, 0x00, 0xCC, 0xFE, 0x00}, 7,
                 {{"(", 4}, {"0810", 7}, {")", 4}, {"1 ", 7}, {"\xCC\xFE", 4}}, 7},
        LineCase{"tokens inside quotes are keywords", {0x10, 0x08, 0x01, 0x00, 0x22, 0x80, 0x22, 0x00},
                 8, {{"(", 4}, {"0810", 7}, {")", 4}, {"1 ", 7}, {"\"", 4}, {"END", 12}, {"\"", 4}},
                 8},
        LineCase{"header cut after one byte", {0x10, 0x08, 0x01, 0x00}, 1,
                 {{"10", 7}, {" <Premature end>", 4}}, 1},
        LineCase{"text cut short", {0x10, 0x08, 0x01, 0x00, 0x41, 0x42, 0x43, 0x00}, 6,
                 {{"(", 4}, {"0810", 7}, {")", 4}, {"1 ", 7}, {"AB <Premature end>", 4}}, 6},
        LineCase{"empty text runs on to the next zero",
                 {0x10, 0x08, 0x01, 0x00, 0x00, 0x10, 0x08, 0x02, 0x00, 0x41, 0x00}, 11,
                 {{"(", 4}, {"0810", 7}, {")", 4}, {"1 ", 7}, {"{00}{10}{08}{02}", 4}}, 9}),
    NamedBy<&LineCase::what>());

TEST_F(BasicRowTest, TheTextStopsAtTheEndOfTheProgram) {
  // No terminating zero before endAddress: the text ends at endAddress and
  // the byte after it (outside, class 0) cuts the line short.
  load(0x0801, {0x10, 0x08, 0x01, 0x00, 0x41, 0x42}, kClassBasic);
  draw(0x0801);
  EXPECT_EQ(content(1), "(0810)1 AB <Premature end>");
  EXPECT_EQ(page.nextPageAddress, 0x0801);
  EXPECT_EQ(page.lastRowLength, 6);
}

struct WrapCase {
  int textLength;  // plain letters after "(0810)10 ", which starts on column 23
  int added;       // what the line adds to the page's row count
};

class BasicWrapTest : public RenderTest, public ::testing::WithParamInterface<WrapCase> {};

TEST_P(BasicWrapTest, CountsASecondScreenRowEndingBeforeColumn24) {
  std::vector<int> line = {0x10, 0x08, 0x0A, 0x00};
  line.insert(line.end(), static_cast<size_t>(GetParam().textLength), 0x41);
  line.push_back(0x00);
  load(0x0801, line, kClassBasic);
  ws.program.endAddress += 8;
  Row row;
  basicRow(ws.program, 0x0801, row);
  EXPECT_EQ(row.extraRows, GetParam().added);
  EXPECT_EQ(row.next, 0x0801 + static_cast<int32_t>(line.size()));
}

// The text starts on column 32; 49 letters end on column 80.
INSTANTIATE_TEST_SUITE_P(Lengths, BasicWrapTest,
                         ::testing::Values(WrapCase{10, 0}, WrapCase{48, 0}, WrapCase{49, 1},
                                           WrapCase{71, 1}, WrapCase{72, 0}, WrapCase{200, 0}),
                         [](const ::testing::TestParamInfo<WrapCase>& p) {
                           return "letters" + std::to_string(p.param.textLength);
                         });

// Lines of n letters, each linked to the next, from $0801 on.
std::vector<int> basicLines(int count, int letters) {
  std::vector<int> bytes;
  int32_t at = 0x0801;
  for (int n = 0; n < count; ++n) {
    const int32_t next = at + 4 + letters + 1;
    bytes.insert(bytes.end(), {next & 0xFF, next >> 8, n, 0});
    bytes.insert(bytes.end(), static_cast<size_t>(letters), 0x41);
    bytes.push_back(0);
    at = next;
  }
  return bytes;
}

TEST_F(BasicRowTest, CountedWrapsShortenThePage) {
  // 60 letters end on column 11 of the second screen row: each line counts
  // two rows, so 24 lines fill the page.
  load(0x0801, basicLines(40, 60), kClassBasic);
  draw(0x0801);
  EXPECT_EQ(entries().size(), 24u);
  EXPECT_EQ(text(47).substr(0, 4), hex4(0x0801 + 23 * 65));
  EXPECT_EQ(page.nextPageAddress, 0x0801 + 24 * 65);
}

TEST_F(BasicRowTest, LongLinesNeverScrollThePage) {
  // Lines of 150 letters take two and a half screen rows each and are not
  // counted as wrapping; the page stops when the listing rows are full.
  load(0x0801, basicLines(40, 150), kClassBasic);
  draw(0x0801);
  EXPECT_EQ(text(1).substr(0, 6), "0801: ");
  EXPECT_EQ(text(49), "");
  EXPECT_EQ(text(50), "");
  const std::vector<std::string> rows = entries();
  ASSERT_FALSE(rows.empty());
  // The next page starts with the line after the last one drawn.
  EXPECT_EQ(page.nextPageAddress, 0x0801 + 155 * static_cast<int32_t>(rows.size()));
}

TEST_F(BasicRowTest, NoSeparatorBelowTheListingRows) {
  // 23 lines of 72 letters take two screen rows each but count one; a short
  // line fills row 47.  The class change after it would put its separator
  // on row 48 and the row on 49: the page ends before it instead.
  std::vector<int> bytes = basicLines(24, 72);
  const int32_t shortLine = 0x0801 + 23 * 77;
  const int32_t after = shortLine + 7;
  bytes.resize(23 * 77);
  bytes.insert(bytes.end(), {after & 0xFF, after >> 8, 99, 0, 0x41, 0x42, 0});
  load(0x0801, bytes, kClassBasic);
  place(after, std::vector<int>(32, 0x11), kClassHexDump);
  ws.program.endAddress = after + 31;
  draw(0x0801);
  ASSERT_EQ(entries().size(), 24u);
  EXPECT_EQ(entries().back(), hex4(shortLine));
  EXPECT_EQ(text(47).substr(0, 4), hex4(shortLine));
  EXPECT_EQ(text(48), "");
  EXPECT_EQ(page.nextPageAddress, after);
}

}  // namespace
}  // namespace morva
