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

}  // namespace
}  // namespace morva
