#include "text/visible_text.h"

#include <gtest/gtest.h>

namespace morva {
namespace {

TEST(VisibleTextTest, ControlCharactersAndBrokenBytesBecomeQuestionMarks) {
  struct Case {
    std::string text;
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
      // C0 and C1 controls as UTF-8, and the last characters on either side.
      {std::string("nul\0end", 7), "nul?end"},
      {"\x1F \x20", "? \x20"},
      {"c1 \xC2\x80 \xC2\x85 \xC2\x9B \xC2\x9F", "c1 ? ? ? ?"},
      {"nbsp \xC2\xA0", "nbsp \xC2\xA0"},
      // A C1 control as one raw byte is no UTF-8 at all.
      {"raw \x9B" "31m", "raw ?31m"},
      // An overlong line feed and a surrogate are no characters.
      {"over \xC0\x8A", "over ??"},
      {"sur \xED\xA0\x80", "sur ???"},
      {"\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},
  };
  for (const Case& c : cases) EXPECT_EQ(visibleText(c.text), c.want) << c.text;
}

TEST(VisibleTextTest, ControlCharacters) {
  const char32_t controls[] = {0x00, 0x0A, 0x1B, 0x1F, 0x7F, 0x80, 0x85, 0x9F};
  const char32_t others[] = {0x20, 0x7E, 0xA0, 0xFC, 0x2028, 0x1F600};
  for (char32_t ch : controls) EXPECT_TRUE(isControlCharacter(ch)) << static_cast<uint32_t>(ch);
  for (char32_t ch : others) EXPECT_FALSE(isControlCharacter(ch)) << static_cast<uint32_t>(ch);
}

}  // namespace
}  // namespace morva
