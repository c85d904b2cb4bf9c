#include "render/comment_fit.h"

#include <gtest/gtest.h>

namespace morva {
namespace {

TEST(CommentFitTest, CommentsStayWithinEightyColumns) {
  struct Case {
    int rowWidth;
    std::string comment;
    std::string want;
  };
  const Case cases[] = {
      {30, "set border", " ; set border"},
      {30, "", ""},
      {70, "exactly seven", " ; exactl\xE2\x80\xA6"},   // 70 + 3 + 7 = 80
      {70, "seven!!", " ; seven!!"},
      {76, "x", " ; x"},
      {77, "x", ""},
      {60, "tab\there", " ; tab?here"},
      {60, "gr\xC3\xBC\xC3\x9F", " ; gr\xC3\xBC\xC3\x9F"},  // two columns for two characters
      {60, "bad \xFF byte", " ; bad ? byte"},
  };
  for (const Case& c : cases) EXPECT_EQ(fitComment(c.rowWidth, c.comment), c.want) << c.comment;
}

}  // namespace
}  // namespace morva
