#include "render/row_comment.h"

#include <algorithm>

#include "render_fixture.h"

namespace morva {
namespace {

class RowCommentTest : public RenderTest {
 protected:
  // lda #$00 / sta $D020 / nop from $1000, one comment at $1002.
  void loadCode(const std::string& comment) {
    load(0x1000, {0xA9, 0x00, 0x8D, 0x20, 0xD0, 0xEA}, kClassAsm);
    ws.program.comments[0x1002] = comment;
  }
  std::string columns(int row, int from) const {
    const std::string t = text(row);
    return t.size() >= static_cast<size_t>(from) ? t.substr(static_cast<size_t>(from - 1)) : std::string();
  }
};

struct CommentCase {
  const char* what;
  std::string comment;
  std::string shown;  // columns 48 to 80 of the row
};

TEST_F(RowCommentTest, ShowsOnColumn48AndIsCutAtColumn80) {
  const std::vector<CommentCase> cases = {
      {"short", "border colour", "; border colour"},
      {"fills column 80 exactly", std::string(31, 'x'), "; " + std::string(31, 'x')},
      {"one too long", std::string(32, 'x'), "; " + std::string(28, 'x') + "..."},
      {"much too long", std::string(200, 'y'), "; " + std::string(28, 'y') + "..."},
      {"UTF-8 shown in code page 437", "caf\xC3\xA9 \xE2\x82\xAC", "; caf\x82 ?"},
  };
  for (const CommentCase& c : cases) {
    SCOPED_TRACE(c.what);
    loadCode(c.comment);
    draw(0x1000);
    EXPECT_EQ(text(2).substr(0, 26), "1002:                 sta ");
    EXPECT_EQ(columns(2, 48), c.shown);
    EXPECT_EQ(colourAt(2, 48), kColourComment);
    EXPECT_EQ(colourAt(2, 49), kColourComment);
    // The rows after it stay where they were: no row is added or lost.
    EXPECT_EQ(text(3).substr(0, 4), "1005");
    EXPECT_EQ(lineMap, "100010021005");
    EXPECT_EQ(columns(1, 40), "");
  }
}

TEST_F(RowCommentTest, FollowsALongRowAfterOneBlank) {
  load(0x1000, {0x8D, 0x20, 0xD0, 0xEA}, kClassAsm);
  label(0xD020, "vBorderColourReg");
  label(0x1000, "SetTheBorderNow1");
  ws.program.comments[0x1000] = "black";
  draw(0x1000);
  const std::string row = text(1);
  ASSERT_EQ(row.substr(22), "sta $vBorderColourReg (D020) ; black");
  EXPECT_EQ(colourAt(1, 50), 7);  // ")" on column 50, the blank, then ";"
  EXPECT_EQ(colourAt(1, 52), kColourComment);
}

// The row's content as drawn without a comment, then the comment: from
// column 48, or one blank after a content that reaches further.
std::string withComment(std::string content, const std::string& comment) {
  const size_t at = static_cast<size_t>(kCommentColumn - kRowContentColumn);
  content.resize(std::max(content.size() + 1, at), ' ');
  return content + "; " + comment;
}

struct DataCommentCase {
  const char* what;
  int cls;
  std::vector<int> bytes;  // at $1000; the comment is at $1000
};

// A BASIC line of 49 characters reaches column 80 exactly.
std::vector<int> basicLine(int characters) {
  const int next = 0x1000 + 4 + characters + 1;
  std::vector<int> line = {next & 0xFF, next >> 8, 10, 0};
  line.insert(line.end(), static_cast<size_t>(characters), 'A');
  line.insert(line.end(), {0, 0, 0});
  return line;
}

TEST_F(RowCommentTest, EveryRowShowsItsComment) {
  const std::vector<DataCommentCase> cases = {
      {"hex dump", kClassHexDump, {0xA9, 0x00, 0x8D}},
      {"ASCII dump", kClassAsciiDump, {0x41, 0x42, 0x01}},
      {"sprite", kClassSprite, {0xFF, 0x81, 0x00, 0x18}},
      {"sprite cut short", kClassSprite, {0xFF, 0x81}},
      {"multicolour sprite", kClassMultiSprite, {0xE4, 0x1B, 0x00}},
      {"character", kClassCharacter, {0x3C, 0x66}},
      {"multicolour character", kClassMultiCharacter, {0xE4}},
      {"word dump", kClassWordDump, {0x34, 0x12, 0x78}},
      {"32-bit dump", kClass32BitDump, {1, 2, 3, 4, 5}},
      {"8-bit dump", kClass8BitDump, {1, 2}},
      // Two cells: a row of all six ends on column 76, leaving no room.
      {"hi-res", kClassHiRes, std::vector<int>(16, 0x81)},
      {"multicolour hi-res", kClassMultiHiRes, std::vector<int>(16, 0xE4)},
      {"BASIC line", kClassBasic, {0x0A, 0x10, 0x0A, 0x00, 0x9E, '4', '0', '9', '6', 0x00, 0x00, 0x00}},
      {"end of BASIC", kClassBasic, {0x00, 0x00}},
      {"BASIC cut short", kClassBasic, {0x0A}},
  };
  for (const DataCommentCase& c : cases) {
    SCOPED_TRACE(c.what);
    ws.program.comments.clear();
    load(0x1000, c.bytes, c.cls);
    draw(0x1000);
    std::vector<std::string> before;
    for (int row = 1; row <= 6; ++row) before.push_back(content(row));
    const std::string lineMapBefore = lineMap;

    ws.program.comments[0x1000] = "note";
    draw(0x1000);
    EXPECT_EQ(content(1), withComment(before[0], "note"));
    EXPECT_EQ(colourAt(1, static_cast<int>(text(1).size()) - 5), kColourComment);
    for (int row = 2; row <= 6; ++row) EXPECT_EQ(content(row), before[static_cast<size_t>(row - 1)]) << row;
    EXPECT_EQ(lineMap, lineMapBefore);
  }
}

TEST_F(RowCommentTest, ACommentAfterAFullRowIsCutAtColumn80) {
  // Sixteen bytes end on column 70: the comment starts on column 72.
  load(0x1000, std::vector<int>(17, 0xEA), kClassHexDump);
  const std::string full = "EA EA EA EA EA EA EA EA EA EA EA EA EA EA EA EA";
  ws.program.comments[0x1000] = "a table";
  draw(0x1000);
  EXPECT_EQ(content(1), full + "  ; a table");
  EXPECT_EQ(text(2).substr(0, 4), "1010");
  ws.program.comments[0x1000] = "a longer table";
  draw(0x1000);
  EXPECT_EQ(content(1), full + "  ; a lo...");
  EXPECT_EQ(entries(), (std::vector<std::string>{"1000", "1010"}));
}

TEST_F(RowCommentTest, ABasicLineUpToColumn80HasItsCommentOnTheRowBelow) {
  load(0x1000, basicLine(49), kClassBasic);
  ws.program.comments[0x1000] = "long";
  draw(0x1000);
  EXPECT_EQ(text(1).size(), 80u);
  EXPECT_EQ(text(2), std::string(47, ' ') + "; long");
  EXPECT_EQ(text(3).substr(0, 4), "1036");  // the end of the program, where it stood without the comment
  EXPECT_EQ(entries(), (std::vector<std::string>{"1000", "1036"}));
}

TEST_F(RowCommentTest, ABasicLineUpToColumn80OnTheLastListingRowLeavesItsCommentOut) {
  // 46 hex rows, the separator on row 47, the BASIC line on row 48.
  const int32_t basic = 0x1000 + 46 * 16;
  std::vector<int> bytes(46 * 16, 0xEA);
  const std::vector<int> line = basicLine(49);
  bytes.insert(bytes.end(), line.begin(), line.end());
  load(0x1000, bytes, kClassHexDump);
  classify(basic, basic + static_cast<int32_t>(line.size()) - 1, kClassBasic);
  // The link basicLine made for a line at $1000, moved to the line's place.
  const int32_t next = basic + 4 + 49 + 1;
  writeByte(ws, basic, next & 0xFF);
  writeByte(ws, basic + 1, next >> 8);
  ws.program.comments[static_cast<uint16_t>(basic)] = "long";
  draw(0x1000);
  ASSERT_EQ(text(48).substr(0, 4), hex4(basic));
  EXPECT_EQ(text(48).size(), 80u);
  EXPECT_EQ(text(49).find("; long"), std::string::npos);
}

}  // namespace
}  // namespace morva
