#include "browse/browser_keys.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <string_view>

namespace morva {
namespace {

// One row per key: no code, other code or name twice (a second row of a
// code would never be reached), and a command for every key but Esc, which
// the browser's loop reads.
TEST(BrowserKeysTest, EachKeyHasOneRowAndACommand) {
  std::set<std::string_view> codes;
  std::set<std::string_view> names;
  for (const BrowserKey& key : browserKeys()) {
    EXPECT_TRUE(codes.insert(key.code).second) << key.name;
    if (!key.otherCode.empty()) {
      EXPECT_TRUE(codes.insert(key.otherCode).second) << key.name;
    }
    EXPECT_TRUE(names.insert(key.name).second) << key.name;
    EXPECT_EQ(key.command == nullptr, key.code == kKeyEsc) << key.name;
    EXPECT_EQ(findBrowserKey(std::string(key.code)), &key) << key.name;
  }
  EXPECT_EQ(findBrowserKey(kKeyRubout), findBrowserKey(kKeyBackspace));
  EXPECT_EQ(findBrowserKey("J"), nullptr);
  EXPECT_EQ(findBrowserKey(kKeyLeft), nullptr);
}

}  // namespace
}  // namespace morva
