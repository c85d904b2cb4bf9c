#include "browse/comment_file.h"

#include <filesystem>

#include "browse_fixture.h"
#include "browse/project_file.h"

namespace morva {
namespace {

class CommentFileTest : public BrowseTest {
 protected:
  void SetUp() override {
    BrowseTest::SetUp();
    loadRange(0x1000, 0x100, kClassAsm);
    label(0x1000, "main");
  }
  void menu(const std::vector<std::string>& keys) {
    script(keys);
    backend.typeAhead(" ");  // cuts a message's pause short
    fileMenu(ws);
    ws.console.pollKey();
  }
  // Row 48 still holds the menu and the answer: no message came.
  bool quiet() const { return row(48).rfind("ASCII export Save LoadFilename: ", 0) == 0; }
};

TEST(CommentCodingTest, EncodesSortedLinesAndDecodesThemBack) {
  const CommentMap comments = {
      {0xFFD2, "kernal: print a character"}, {0x0000, "zero"}, {0x080D, "caf\xC3\xA9 \xE2\x96\x88 ; 100%"}};
  const std::string bytes = encodeComments(comments);
  EXPECT_EQ(bytes, "0000 zero\n080D caf\xC3\xA9 \xE2\x96\x88 ; 100%\nFFD2 kernal: print a character\n");
  CommentMap back;
  std::string reason;
  ASSERT_TRUE(decodeComments(bytes, back, reason));
  EXPECT_EQ(back, comments);
  EXPECT_EQ(encodeComments({}), "");
  EXPECT_TRUE(decodeComments("", back, reason));
  EXPECT_TRUE(back.empty());
}

TEST(CommentCodingTest, ReadsLinesInAnyOrderWithoutTheLastLineFeedOrWithCarriageReturns) {
  CommentMap comments;
  std::string reason;
  ASSERT_TRUE(decodeComments("1000 b\r\n0ffe a  \n2000 c", comments, reason));
  EXPECT_EQ(comments, (CommentMap{{0x0FFE, "a  "}, {0x1000, "b"}, {0x2000, "c"}}));
}

TEST(CommentCodingTest, DamagedFilesAreRefusedWhole) {
  struct Case {
    const char* bytes;
    const char* reason;
  };
  const Case cases[] = {
      {"1000 fine\n1000 twice\n", "line 2 is damaged"},
      {"1000\n", "line 1 is damaged"},
      {"1000 \n", "line 1 is damaged"},
      {"100 short\n", "line 1 is damaged"},
      {"10000 long\n", "line 1 is damaged"},
      {"G000 text\n", "line 1 is damaged"},
      {"1000\ttab\n", "line 1 is damaged"},
      {"1000 a\tb\n", "line 1 is damaged"},
      {"1000 ok\n\n2000 ok\n", "line 2 is damaged"},
      {"1000 \xC3(\n", "line 1 is damaged"},
      {"\x80\x81\x82", "line 1 is damaged"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes);
    CommentMap comments;
    std::string reason;
    EXPECT_FALSE(decodeComments(c.bytes, comments, reason));
    EXPECT_EQ(reason, c.reason);
    EXPECT_TRUE(comments.empty());
  }
}

TEST_F(CommentFileTest, SaveAndLoadWithTheProjectByteForByte) {
  ws.program.comments = {{0x1000, "entry"}, {0x1010, "caf\xC3\xA9"}, {0xFFD2, "outside the program"}};
  menu({"s", "=work"});
  EXPECT_TRUE(quiet());
  const std::string bytes = fileBytes("work.mrc");
  EXPECT_EQ(bytes, "1000 entry\n1010 caf\xC3\xA9\nFFD2 outside the program\n");
  const CommentMap saved = ws.program.comments;

  ws.program.comments = {{0x1020, "later"}};
  menu({"l", "=work"});
  EXPECT_TRUE(quiet());
  EXPECT_EQ(ws.program.comments, saved);
  menu({"s", "=again"});
  EXPECT_EQ(fileBytes("again.mrc"), bytes);
  // No comments: an empty file, which loads without a word.
  ws.program.comments.clear();
  menu({"s", "=none"});
  EXPECT_EQ(fileBytes("none.mrc"), "");
  ws.program.comments = saved;
  menu({"l", "=none"});
  EXPECT_TRUE(quiet());
  EXPECT_TRUE(ws.program.comments.empty());
}

TEST_F(CommentFileTest, AMissingOrDamagedCommentFileLoadsTheProjectWithoutComments) {
  ws.program.comments = {{0x1000, "entry"}};
  menu({"s", "=work"});
  const std::array<ByteClass, kAddressSpace> classes = ws.program.classes;

  struct Case {
    const char* what;
    bool present;
    const char* bytes;
    const char* message;
  };
  const Case cases[] = {
      {"missing", false, "", "Project loaded without comments: work.mrc: No such file or directory"},
      {"damaged", true, "1000 entry\nxyz\n", "Project loaded without comments: work.mrc: line 2 is damaged"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove("work.mrc");
    if (c.present) putFile("work.mrc", c.bytes);
    ws.program.comments = {{0x1050, "kept?"}};
    classify(0x1000, 0x10FF, kClassHexDump);
    deleteLabel(ws.program.labels, findLabelByName(ws.program.labels, "main"));
    menu({"l", "=work"});
    EXPECT_EQ(row(48), c.message);
    EXPECT_TRUE(ws.program.comments.empty());
    EXPECT_TRUE(ws.program.classes == classes);  // the project itself is loaded
    EXPECT_EQ(labelName(0x1000), "main");
  }
}

TEST_F(CommentFileTest, AProjectThatFailsToLoadLeavesTheCommentsAlone) {
  ws.program.comments = {{0x1000, "entry"}};
  putFile("broken.mrc", "1000 other\n");
  menu({"l", "=broken"});  // there is no broken.mrv
  EXPECT_EQ(row(48), "Cannot load broken.mrv: No such file or directory");
  EXPECT_EQ(ws.program.comments, (CommentMap{{0x1000, "entry"}}));
}

TEST_F(CommentFileTest, SavingReplacesTheFileWholeAndNamesAFailure) {
  putFile("work.mrc", "old contents\n");
  ws.program.comments = {{0x1000, "new"}};
  menu({"s", "=work"});
  EXPECT_EQ(fileBytes("work.mrc"), "1000 new\n");
  std::filesystem::create_directory("dir.mrc");
  menu({"s", "=dir"});
  EXPECT_EQ(row(48).substr(0, 20), "Cannot save dir.mrc:");
  EXPECT_TRUE(std::filesystem::is_directory("dir.mrc"));
}

}  // namespace
}  // namespace morva
