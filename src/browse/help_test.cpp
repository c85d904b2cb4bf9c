#include "browse/help.h"

#include "browse_fixture.h"

namespace morva {
namespace {

class HelpTest : public BrowseTest {
 protected:
  void SetUp() override {
    BrowseTest::SetUp();
    loadRange(0x1000, 0x100, kClassHexDump);
  }
};

TEST_F(HelpTest, ListsEveryKeyOfTheBrowserOnePerLine) {
  backend.keepFrames = true;
  script({"?", "j", kKeyEsc});  // the "j" closes the page and is not carried out
  runBrowser(ws, state);
  EXPECT_EQ(backend.keysLeft(), 0u);
  EXPECT_EQ(state.topAddress, 0x1000);

  // The frame shown while the help waited for its key.
  std::vector<std::string> rows;
  for (int r = 1; r <= kRows; ++r) rows.push_back(frameRow(1, r));
  const char* keys[] = {"up", "down", "page up", "page down", "j", "g", "Backspace", "x", "/", "n", ";",
                        "s",  "c",    "a",       "r",         "u", "l", "i", "f",         "D", "S", "T", "?", "Esc"};
  ASSERT_EQ(kHelpLineCount, std::size(keys));
  for (size_t i = 0; i < std::size(keys); ++i) {
    std::string key = keys[i];
    key.resize(10, ' ');
    EXPECT_EQ(rows[i].substr(0, 12), key + ": ") << keys[i];
    EXPECT_GT(rows[i].size(), 14u) << keys[i];
  }
  EXPECT_EQ(rows[std::size(keys) + 1], "Press any key...");
}

}  // namespace
}  // namespace morva
