#include "browse/comment_editor.h"

#include "browse_fixture.h"
#include "browse/spawn_undo.h"
#include "render/row_comment.h"

namespace morva {
namespace {

class CommentEditorTest : public BrowseTest {
 protected:
  // lda #$00 / sta $D020 / rts at $1000, then hex dump up to $10FF.
  void SetUp() override {
    BrowseTest::SetUp();
    loadRange(0x1000, 0x100, kClassHexDump);
    place(0x1000, {0xA9, 0x00, 0x8D, 0x20, 0xD0, 0x60}, kClassAsm);
  }
  void runWith(const std::vector<std::string>& keys) {
    script(keys);
    runBrowser(ws, state);
    EXPECT_EQ(backend.keysLeft(), 0u);
  }
};

TEST_F(CommentEditorTest, WritesChangesAndRemovesTheCommentOfTheFirstRow) {
  struct Case {
    const char* what;
    std::vector<std::string> keys;  // after ";" at $1002
    std::map<uint16_t, std::string> comments;
    bool changed = true;  // leaving then asks first
  };
  const std::vector<Case> cases = {
      {"new", {"=  border  "}, {{0x1002, "border"}}},
      {"edited from the old text", {kKeyHome, "=the "}, {{0x1002, "the border"}}},
      {"Esc leaves it", {"x", kKeyEsc}, {{0x1002, "the border"}}, false},
      {"blanks only remove it", {kKeyHome, kKeyDelete, kKeyDelete, kKeyDelete, kKeyDelete, "= "},
       {{0x1002, "border"}}},
      {"emptied removes it", {"\b", "\b", "\b", "\b", "\b", "\x7f", kKeyEnter}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> keys = {kKeyDown, ";"};
    keys.insert(keys.end(), c.keys.begin(), c.keys.end());
    keys.push_back(kKeyEsc);
    if (c.changed) keys.push_back(kKeyEsc);
    runWith(keys);
    EXPECT_EQ(ws.program.comments, c.comments);
  }
}

TEST_F(CommentEditorTest, TheCommentShowsOnItsRowAtOnce) {
  runWith({kKeyDown, ";", "=border colour", kKeyUp, kKeyEsc, kKeyEsc});
  EXPECT_EQ(row(2).substr(47), "; border colour");
  EXPECT_EQ(colourAt(2, kCommentColumn), kColourComment);
  EXPECT_EQ(row(1).find(";"), std::string::npos);  // lda #$00 has none
}

TEST_F(CommentEditorTest, SpawnAndUndoKeepTheComments) {
  ws.program.comments = {{0x1006, "table"}, {0x1000, "start"}};
  const auto comments = ws.program.comments;
  showPage(0x1000);
  script({"a", "=$1006", " "});
  spawnInteractive(ws, state);
  EXPECT_EQ(readClass(ws, 0x1006), kClassAsm);
  EXPECT_EQ(ws.program.comments, comments);
  undoSpawn(ws, state);
  EXPECT_EQ(readClass(ws, 0x1006), kClassHexDump);
  EXPECT_EQ(ws.program.comments, comments);
}

}  // namespace
}  // namespace morva
