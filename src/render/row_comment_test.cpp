#include "render/row_comment.h"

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

TEST_F(RowCommentTest, OnlyAsmRowsShowComments) {
  load(0x1000, {0xA9, 0x00}, kClassHexDump);
  place(0x1002, {0xEA}, kClassAsciiDump);
  ws.program.comments[0x1000] = "a table";
  ws.program.comments[0x1002] = "a text";
  draw(0x1000);
  for (int row = 1; row <= 3; ++row) EXPECT_EQ(text(row).find(';'), std::string::npos) << row;
}

}  // namespace
}  // namespace morva
