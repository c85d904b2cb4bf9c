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

  // The frame shown while the help waited for its key: the keys of the
  // table in its order, each name padded to 10 columns.
  std::vector<std::string> rows;
  for (int r = 1; r <= kRows; ++r) rows.push_back(frameRow(1, r));
  const std::span<const BrowserKey> keys = browserKeys();
  ASSERT_LT(keys.size() + 2, rows.size());
  for (size_t i = 0; i < keys.size(); ++i) {
    std::string name(keys[i].name);
    name.resize(10, ' ');
    EXPECT_EQ(rows[i], name + ": " + std::string(keys[i].help)) << keys[i].name;
    EXPECT_FALSE(keys[i].help.empty()) << keys[i].name;
  }
  EXPECT_EQ(rows[keys.size()], "");
  EXPECT_EQ(rows[keys.size() + 1], "Press any key...");
}

}  // namespace
}  // namespace morva
