#include "render/row.h"

#include "case_names.h"
#include "render_fixture.h"

namespace morva {
namespace {

const std::string F(1, '\xDB');  // full block

// The spans of a row's text as text and colour.
std::vector<Segment> spansOf(const SpanText& text) {
  std::vector<Segment> out;
  for (size_t i = 0; i < text.spans.size(); ++i) {
    out.push_back({std::string(spanGlyphs(text, i)), text.spans[i].colour});
  }
  return out;
}

struct RowCase {
  const char* what;
  std::vector<int> bytes;  // from $1000, the loaded program, all of one class
  int cls;
  std::vector<Segment> spans;
  int32_t length;  // bytes the row covers
  bool flowBreak = false;
  size_t linkSpans = 0;
  int extraRows = 0;
};

class RowValueTest : public RenderTest, public ::testing::WithParamInterface<RowCase> {};

TEST_P(RowValueTest, TheFormatOfTheClassGivesTheRow) {
  const RowCase& c = GetParam();
  load(0x1000, c.bytes, c.cls);
  label(0xFFD2, "kCHROUT");
  HiResStrip strip;
  Row row;
  row.label = 7;
  makeRow(ws.program, strip, 0x1000, row);
  EXPECT_EQ(row.address, 0x1000);
  EXPECT_EQ(row.rowClass, c.cls);
  EXPECT_EQ(row.next, 0x1000 + c.length);
  EXPECT_EQ(row.flowBreak, c.flowBreak);
  EXPECT_EQ(row.linkSpans, c.linkSpans);
  EXPECT_EQ(row.extraRows, c.extraRows);
  EXPECT_EQ(row.label, 7);  // the caller's to fill
  EXPECT_EQ(row.comment, nullptr);
  const std::vector<Segment> got = spansOf(row.text);
  EXPECT_EQ(joined(got), joined(c.spans));
  EXPECT_EQ(colourDigits(got), colourDigits(c.spans));
  ASSERT_EQ(got.size(), c.spans.size());
  for (size_t i = 0; i < got.size(); ++i) EXPECT_EQ(got[i].text, c.spans[i].text) << "span " << i;
}

std::vector<int> basicLine(std::vector<int> text) {
  std::vector<int> bytes = {0x00, 0x00, 0x0A, 0x00};
  bytes.insert(bytes.end(), text.begin(), text.end());
  bytes.push_back(0x00);
  const int32_t next = 0x1000 + static_cast<int32_t>(bytes.size());
  bytes[0] = next & 0xFF;
  bytes[1] = next >> 8;
  bytes.insert(bytes.end(), {0x00, 0x00});
  return bytes;
}

INSTANTIATE_TEST_SUITE_P(
    Formats, RowValueTest,
    ::testing::Values(
        RowCase{"immediate load", {0xA9, 0x41}, kClassAsm,
                {{"lda", 3}, {"#$", 7}, {"41", 2}, {" '", 7}, {"A", 14}, {"'", 7}}, 2},
        RowCase{"named call", {0x20, 0xD2, 0xFF}, kClassAsm,
                {{"jsr", 3}, {" $", 7}, {"kCHROUT", 10}, {" (FFD2)", 7}}, 3},
        RowCase{"jump breaks the flow", {0x4C, 0x00, 0x10}, kClassAsm,
                {{"jmp", 3}, {" $", 7}, {"1000", 2}}, 3, true},
        RowCase{"return breaks the flow", {0x60}, kClassAsm, {{"rts", 3}}, 1, true},
        RowCase{"undefined opcode", {0x02}, kClassAsm, {{"xxx", 3}}, 1},
        // Each keyword and number is a span of its own, and the characters
        // between them flow: a long line wraps between keywords and at any
        // character.
        RowCase{"BASIC line", basicLine({0x9E, 0x32, 0x30}), kClassBasic,
                {{"(", 4}, {"1008", 7}, {")", 4}, {"10", 7}, {" ", 7}, {"SYS", 12}, {"20", 4}},
                8, false, 3},
        RowCase{"BASIC control byte and pi", basicLine({0x05, 0xFF}), kClassBasic,
                {{"(", 4}, {"1007", 7}, {")", 4}, {"10", 7}, {" ", 7}, {"{", 4}, {"05", 4}, {"}\xE3", 4}},
                7, false, 3},
        RowCase{"end of the BASIC program", {0x00, 0x00}, kClassBasic,
                {{"(", 4}, {"0000", 7}, {")", 4}, {"<End of BASIC program>", 4}}, 2, false, 3},
        RowCase{"BASIC header cut short", {0x0B}, kClassBasic, {{"0B", 7}, {" <Premature end>", 4}}, 1},
        RowCase{"BASIC text cut short", {0x10, 0x10, 0x0A, 0x00, 0x41}, kClassBasic,
                {{"(", 4}, {"1010", 7}, {")", 4}, {"10", 7}, {" ", 7}, {"A", 4}, {" <Premature end>", 4}},
                5, false, 3},
        RowCase{"sprite", {0x81, 0x00, 0xFF}, kClassSprite,
                {{F + "......" + F + " ........ " + F + F + F + F + F + F + F + F, 7}}, 3},
        RowCase{"sprite cut short", {0x81}, kClassSprite, {{F + "......" + F + " <Premature end>", 7}}, 1},
        RowCase{"character", {0x81, 0x00}, kClassCharacter, {{F + "......" + F, 7}}, 1},
        RowCase{"hex dump", {0x01, 0xAB, 0x7F}, kClassHexDump, {{"01 AB 7F ", 7}}, 3},
        RowCase{"ASCII dump", {0x01, 0x41, 0xC2, 0x20}, kClassAsciiDump, {{"A", 7}, {"aB ", 14}}, 4},
        RowCase{"word dump", {0x34, 0x12, 0x9A}, kClassWordDump, {{"1234 9A", 7}}, 3},
        RowCase{"32-bit dump", {0x78, 0x56, 0x34, 0x12, 0xAA}, kClass32BitDump, {{"12345678 AA ", 7}}, 5},
        RowCase{"8-bit dump", {0x01, 0x02}, kClass8BitDump, {{"01 02 ", 7}}, 2},
        RowCase{"hi-res row of a whole strip", std::vector<int>(48, 0x81), kClassHiRes,
                {{F + "......" + F + " " + F + "......" + F + " " + F + "......" + F + " " + F + "......" + F +
                      " " + F + "......" + F + " " + F + "......" + F + " ",
                  7}},
                1}),
    NamedBy<&RowCase::what>());

TEST(SpanTextTest, ItemsStandAloneAndSpansOfOneColourJoin) {
  SpanText text;
  addItem(text, "(", kColourBasic);
  addItem(text, "", kColourBasic);  // nothing: no span
  addSpan(text, "ab", kColourText);
  addSpan(text, "cd", kColourText);  // joins the span before
  addItem(text, "e", kColourText);   // stays a span of its own
  addFlowing(text, 'f', kColourText);
  addFlowing(text, 'g', kColourText);  // joins the flowing span before
  addSpan(text, "h", kColourText);     // a span that flows takes no other
  EXPECT_EQ(glyphText(text), "(abcdefgh");
  const std::vector<Segment> got = spansOf(text);
  ASSERT_EQ(got.size(), 5u);
  EXPECT_EQ(got[0].text + "|" + got[1].text + "|" + got[2].text + "|" + got[3].text + "|" + got[4].text,
            "(|abcd|e|fg|h");
  EXPECT_EQ(colourDigits(got), "477777777");
}

using RowExtrasTest = RenderTest;

// A line that ends on column 23 of its second screen row counts as two
// rows of the page; one that ends on column 24 does not.
TEST_F(RowExtrasTest, ABasicLineEndingEarlyOnItsSecondRowCountsTwice) {
  for (const auto& [letters, extra] : {std::pair{71, 1}, std::pair{72, 0}}) {
    load(0x1000, basicLine(std::vector<int>(static_cast<size_t>(letters), 0x41)), kClassBasic);
    HiResStrip strip;
    Row row;
    makeRow(ws.program, strip, 0x1000, row);
    EXPECT_EQ(row.extraRows, extra) << letters;
    EXPECT_EQ(row.next, 0x1000 + 4 + letters + 1) << letters;
  }
}

TEST_F(RowExtrasTest, AnAsmRowCarriesItsComment) {
  load(0x1000, {0xEA, 0xEA}, kClassAsm);
  ws.program.comments[0x1001] = "wait";
  HiResStrip strip;
  Row row;
  makeRow(ws.program, strip, 0x1000, row);
  EXPECT_EQ(row.comment, nullptr);
  makeRow(ws.program, strip, 0x1001, row);
  ASSERT_NE(row.comment, nullptr);
  EXPECT_EQ(*row.comment, "wait");
}

// Where the pieces of a row land: line and column of each, as the screen
// writes them from column 23.
struct LayoutCase {
  const char* what;
  std::vector<int> items;  // lengths of the spans; negative: a span that flows
  int lastLine;
  std::string pieces;  // "line:column:length" for each piece
  int lines;           // screen rows the row takes
};

class RowLayoutTest : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(RowLayoutTest, PiecesLandWhereTheScreenWritesThem) {
  const LayoutCase& c = GetParam();
  Row row;
  for (int length : c.items) {
    if (length > 0) addItem(row.text, std::string(static_cast<size_t>(length), 'x'), kColourText);
    for (int i = length; i < 0; ++i) addFlowing(row.text, 'x', kColourText);
  }
  std::string pieces;
  std::string comment;
  const int lines = layoutRow(row, c.lastLine, comment, [&](int line, int column, std::string_view glyphs, int) {
    if (!pieces.empty()) pieces += ' ';
    pieces += std::to_string(line) + ":" + std::to_string(column) + ":" + std::to_string(glyphs.size());
  });
  EXPECT_EQ(pieces, c.pieces);
  EXPECT_EQ(lines, c.lines);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RowLayoutTest,
    ::testing::Values(LayoutCase{"one row", {3, 5}, 47, "0:23:3 0:26:5", 1},
                      LayoutCase{"ends on column 80", {58}, 47, "0:23:58", 2},
                      LayoutCase{"an item that does not fit moves whole", {57, 2}, 47, "0:23:57 1:1:2", 2},
                      LayoutCase{"a text longer than the rest of the row", {100}, 47, "1:1:80 2:1:20", 3},
                      LayoutCase{"nothing below the last line", {57, 2, 1}, 0, "0:23:57", 1},
                      LayoutCase{"a flowing span runs on at the row's end", {57, -5}, 47, "0:23:57 0:80:1 1:1:4", 2},
                      LayoutCase{"a flowing span stops at the last line", {57, -5, 3}, 0, "0:23:57 0:80:1", 2},
                      LayoutCase{"an empty row", {}, 47, "", 1}),
    NamedBy<&LayoutCase::what>());

}  // namespace
}  // namespace morva
