#include "render/comment_text.h"

#include <gtest/gtest.h>

namespace morva {
namespace {

TEST(CommentTextTest, ControlCharactersAndBrokenBytesBecomeQuestionMarks) {
  struct Case {
    std::string comment;
    std::string want;
  };
  const Case cases[] = {
      {"set border", "set border"},
      {"", ""},
      {"tab\there", "tab?here"},
      {"gr\xC3\xBC\xC3\x9F", "gr\xC3\xBC\xC3\x9F"},
      {"bad \xFF byte", "bad ? byte"},
      {"cut \xE2\x80", "cut ??"},
      {"del\x7F", "del?"},
  };
  for (const Case& c : cases) EXPECT_EQ(cleanComment(c.comment), c.want) << c.comment;
}

}  // namespace
}  // namespace morva
