#include "project/comment_file.h"

#include <gtest/gtest.h>


namespace morva {
namespace {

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

TEST(CommentCodingTest, TakesCommentsAsLongAsThePromptTakes) {
  // 255 characters, each of four bytes, and the character after the C1 range.
  std::string longest;
  for (size_t i = 0; i < kMaxAnswerLength; ++i) longest += "\xF0\x9F\x98\x80";
  CommentMap comments;
  std::string reason;
  ASSERT_TRUE(decodeComments("1000 " + longest + "\n1001 \xC2\xA0nbsp\n", comments, reason)) << reason;
  EXPECT_EQ(comments.at(0x1000), longest);
  EXPECT_EQ(comments.at(0x1001), "\xC2\xA0nbsp");
}

TEST(CommentCodingTest, ReadsLinesInAnyOrderWithoutTheLastLineFeedOrWithCarriageReturns) {
  CommentMap comments;
  std::string reason;
  ASSERT_TRUE(decodeComments("1000 b\r\n0ffe a  \n2000 c", comments, reason));
  EXPECT_EQ(comments, (CommentMap{{0x0FFE, "a  "}, {0x1000, "b"}, {0x2000, "c"}}));
}

TEST(CommentCodingTest, DamagedFilesAreRefusedWhole) {
  struct Case {
    std::string bytes;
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
      // C1 controls, as the terminal and the assembler read them.
      {"1000 a\xC2\x85" "b\n", "line 1 is damaged"},
      {"1000 ok\n1001 \xC2\x9B" "2J\n", "line 2 is damaged"},
      {"1000 \xC2\x80\n", "line 1 is damaged"},
      // Longer than the comment prompt takes.
      {"1000 ok\n2000 " + std::string(kMaxAnswerLength + 1, 'x') + "\n", "line 2 is too long"},
      {"1000 " + std::string(5 << 20, 'x'), "line 1 is too long"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes.substr(0, 40));
    CommentMap comments;
    std::string reason;
    EXPECT_FALSE(decodeComments(c.bytes, comments, reason));
    EXPECT_EQ(reason, c.reason);
    EXPECT_TRUE(comments.empty());
  }
}

}  // namespace
}  // namespace morva
