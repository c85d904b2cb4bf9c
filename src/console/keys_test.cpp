#include "console/keys.h"

#include <gtest/gtest.h>

namespace morva {
namespace {

TEST(Keys, ExtendedKeysAreNulAndScanCode) {
  EXPECT_EQ(kKeyUp, std::string("\0H", 2));
  EXPECT_EQ(kKeyPageDown, std::string("\0Q", 2));
  EXPECT_EQ(kKeyEnd, std::string("\0O", 2));
}

TEST(Keys, Names) {
  const struct {
    std::string key;
    std::string name;
  } cases[] = {
      {kKeyLeft, "Left"}, {kKeyPageUp, "PgUp"}, {kKeyEsc, "Esc"}, {kKeyDelete, "Delete"}, {"a", "a"},
      {"", ""},           {"\x01", "$01"},      {std::string("\0X", 2), "$00$58"},
  };
  for (const auto& c : cases) EXPECT_EQ(keyName(c.key), c.name) << c.name;
}

TEST(Keys, TypedCharactersAreUtf8AndNeverControlCodes) {
  const struct {
    char32_t typed;
    std::string key;
  } cases[] = {
      {U'a', "a"},
      {U' ', " "},
      {U'~', "~"},
      {U'\u00E9', "\xC3\xA9"},          // in code page 437
      {U'\u00F8', "\xC3\xB8"},          // not in code page 437
      {U'\u20AC', "\xE2\x82\xAC"},
      {U'\U0001F600', "\xF0\x9F\x98\x80"},
      {U'\r', ""},
      {U'\x1b', ""},
      {U'\x7f', ""},
      {U'\u0085', ""},  // a C1 control code
      {0xD800, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<uint32_t>(c.typed));
    EXPECT_EQ(typedCharacterKey(c.typed), c.key);
    char32_t back = 0;
    EXPECT_EQ(typedCharacter(c.key, back), !c.key.empty());
    if (!c.key.empty()) {
      EXPECT_EQ(back, c.typed);
    }
  }
  char32_t ch = 0;
  for (const std::string& other : {kKeyEnter, kKeyEsc, kKeyBackspace, kKeyRubout, kKeyUp, kKeyDelete,
                                   std::string("\x82"), std::string("ab")}) {
    EXPECT_FALSE(typedCharacter(other, ch)) << keyName(other);
  }
}

}  // namespace
}  // namespace morva
