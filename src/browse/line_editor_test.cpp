#include "browse/line_editor.h"

#include "browse_fixture.h"
#include "browse/prompt.h"

namespace morva {
namespace {

class LineEditorTest : public BrowseTest {
 protected:
  void SetUp() override {
    BrowseTest::SetUp();
    loadRange(0x1000, 0x10, kClassHexDump);
    showPage(0x1000);
  }
};

struct EditCase {
  const char* what;
  std::vector<std::string> keys;  // Enter is added unless the last is Esc
  std::string answer;             // starts as "abc"
  bool accepted;
};

TEST_F(LineEditorTest, KeysEditTheAnswerAtTheCursor) {
  const std::vector<EditCase> cases = {
      {"typed at the end", {"d"}, "abcd", true},
      {"home", {kKeyHome, "x"}, "xabc", true},
      {"left", {kKeyLeft, kKeyLeft, "y"}, "aybc", true},
      {"left stops at the start", {kKeyHome, kKeyLeft, "z"}, "zabc", true},
      {"right stops at the end", {kKeyLeft, kKeyRight, kKeyRight, "z"}, "abcz", true},
      {"end", {kKeyHome, kKeyEnd, "!"}, "abc!", true},
      {"backspace as 8", {kKeyBackspace}, "ab", true},
      {"backspace as 127", {kKeyRubout, kKeyRubout}, "a", true},
      {"backspace at the start", {kKeyHome, kKeyBackspace}, "abc", true},
      {"backspace inside", {kKeyLeft, kKeyBackspace}, "ac", true},
      {"delete under the cursor", {kKeyHome, kKeyDelete}, "bc", true},
      {"delete at the end", {kKeyDelete}, "abc", true},
      {"everything removed", {kKeyBackspace, kKeyBackspace, kKeyBackspace, kKeyBackspace}, "", true},
      {"control codes and other keys are no text", {"\x01", "\t", kKeyUp, kKeyPageDown}, "abc", true},
      {"a typed character is kept as UTF-8", {"\xC3\xA9"}, "abc\xC3\xA9", true},
      {"also one code page 437 lacks", {"\xC3\xB8", "\xE2\x82\xAC"}, "abc\xC3\xB8\xE2\x82\xAC", true},
      {"blanks are kept", {" ", " "}, "abc  ", true},
      {"Esc keeps the answer", {"d", kKeyBackspace, kKeyBackspace, kKeyEsc}, "abc", false},
  };
  for (const EditCase& c : cases) {
    SCOPED_TRACE(c.what);
    script(c.keys);
    if (c.keys.back() != kKeyEsc) backend.key(kKeyEnter);
    std::string answer = "abc";
    EXPECT_EQ(editAnswer(ws, "Comment: ", answer), c.accepted);
    EXPECT_EQ(answer, c.answer);
    EXPECT_EQ(backend.keysLeft(), 0u);
  }
}

TEST_F(LineEditorTest, ShowsTheAnswerOnRow48WithTheCursorInIt) {
  backend.keepFrames = true;
  script({kKeyLeft, kKeyEnter});
  std::string answer = "caf\xC3\xA9";
  ASSERT_TRUE(editAnswer(ws, "Comment: ", answer));
  const Frame& f = backend.frames.back();  // before the Enter
  EXPECT_EQ(frameRow(0, kPromptRow), "Comment: caf\x82");
  EXPECT_EQ(f.cursorRow, kPromptRow);
  EXPECT_EQ(f.cursorColumn, 13);  // on the "\x82"
}

TEST_F(LineEditorTest, ALongAnswerScrollsAndStopsAt255Characters) {
  backend.keepFrames = true;
  std::vector<std::string> keys;
  for (int i = 0; i < 300; ++i) keys.push_back(std::string(1, static_cast<char>('a' + i % 26)));
  keys.push_back(kKeyHome);
  script(keys);
  backend.key(kKeyEnter);
  std::string answer;
  ASSERT_TRUE(editAnswer(ws, "Find: ", answer));
  ASSERT_EQ(answer.size(), kMaxAnswerLength);
  // Before Home: the end of the answer, the cursor after it on column 80;
  // after Home: the start again.
  const Frame& atEnd = backend.frames[backend.frames.size() - 2];
  const Frame& atHome = backend.frames.back();
  EXPECT_EQ(atEnd.cursorColumn, kColumns);
  EXPECT_EQ(cellAt(atEnd.cells, kPromptRow, kColumns - 1).glyph, answer.back());
  EXPECT_EQ(cellAt(atEnd.cells, kPromptRow, 1).glyph, 'F');
  EXPECT_EQ(atHome.cursorColumn, 7);
  EXPECT_EQ(cellAt(atHome.cells, kPromptRow, 7).glyph, 'a');
  EXPECT_EQ(cellAt(atHome.cells, kPromptRow, kColumns).glyph, ' ');  // column 80 stays free

  // A longer answer from elsewhere (a comment file) is not cut by editing.
  std::string longer(300, 'x');
  script({kKeyHome, kKeyDelete, "y", kKeyEnter});
  ASSERT_TRUE(editAnswer(ws, "Comment: ", longer));
  EXPECT_EQ(longer, std::string(299, 'x'));
}

TEST(TrimBlanksTest, CutsBlanksOnBothEnds) {
  EXPECT_EQ(trimBlanks("  a b  "), "a b");
  EXPECT_EQ(trimBlanks("   "), "");
  EXPECT_EQ(trimBlanks(""), "");
}

}  // namespace
}  // namespace morva
