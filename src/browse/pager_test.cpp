#include "browse/pager.h"

#include "browse_fixture.h"
#include "trace/builtin_labels.h"

namespace morva {
namespace {

const std::string kTail = "  Space/PgDn b/PgUp Home End, q/Esc: close";

class PagerTest : public BrowseTest {
 protected:
  // The rows "row 1" to "row n".
  static std::vector<std::string> numbered(int n) {
    std::vector<std::string> rows;
    for (int i = 1; i <= n; ++i) rows.push_back("row " + std::to_string(i));
    return rows;
  }
  // Runs the pager over the keys; the text of row 1 and row 50 of every
  // screen it showed, one a key.
  std::vector<std::pair<std::string, std::string>> page(const std::vector<std::string>& rows,
                                                        const std::vector<std::string>& keys) {
    backend.keepFrames = true;
    backend.frames.clear();
    script(keys);
    showPager(ws, "Rows", rows);
    std::vector<std::pair<std::string, std::string>> shown;
    for (const Frame& f : backend.frames) shown.emplace_back(pageRow(f.cells, 1), pageRow(f.cells, kRows));
    return shown;
  }
};

TEST_F(PagerTest, RowTellsWhereTheScreenStands) {
  const struct {
    size_t first;
    size_t count;
    const char* status;
  } cases[] = {
      {0, 120, "Rows 1-49 of 120"},  {49, 120, "Rows 50-98 of 120"}, {71, 120, "Rows 72-120 of 120 (END)"},
      {0, 49, "Rows 1-49 of 49 (END)"}, {0, 3, "Rows 1-3 of 3 (END)"}, {0, 0, "Rows: nothing to list (END)"},
  };
  for (const auto& c : cases) EXPECT_EQ(pagerStatus("Rows", c.first, c.count), c.status + kTail);
  // The longest fits on the row with room to spare for the cursor.
  EXPECT_LT(pagerStatus("Label lookups", kMaxLabels - kPagerRows, kMaxLabels).size(), static_cast<size_t>(kColumns));
}

// Each key moves the screen as `less` does; the last screen is a full one,
// and nothing moves past the first or the last.
TEST_F(PagerTest, KeysMoveByScreensAndRows) {
  const std::vector<std::string> keys = {" ",       kKeyPageDown, " ",     "b",      kKeyPageUp, "b",
                                         kKeyEnd,   kKeyDown,     kKeyHome, kKeyDown, kKeyUp,     kKeyUp,
                                         "x",       kKeyEnter,    "q"};
  // The first row of the screen before each key, and after the last.
  const std::vector<std::string> firsts = {"row 1",  "row 50", "row 72", "row 72", "row 23",
                                           "row 1",  "row 1",  "row 72", "row 72", "row 1",
                                           "row 2",  "row 1",  "row 1",  "row 1",  "row 1"};
  const auto shown = page(numbered(120), keys);
  EXPECT_EQ(backend.keysLeft(), 0u);
  ASSERT_EQ(shown.size(), firsts.size());
  for (size_t i = 0; i < shown.size(); ++i) EXPECT_EQ(shown[i].first, firsts[i]) << "screen " << i;
  EXPECT_EQ(shown[0].second, "Rows 1-49 of 120" + kTail);
  EXPECT_EQ(shown[2].second, "Rows 72-120 of 120 (END)" + kTail);
  // The whole first screen: rows 1 to 49, nothing of the rest.
  const Page& first = backend.frames[0].cells;
  EXPECT_EQ(pageRow(first, 49), "row 49");
  EXPECT_EQ(pageRow(first, kRows).rfind("Rows 1-49", 0), 0u);
}

TEST_F(PagerTest, AShortReportStaysOnItsOneScreenAndEscClosesIt) {
  const auto shown = page(numbered(3), {" ", kKeyEnd, kKeyDown, kKeyEsc});
  EXPECT_EQ(backend.keysLeft(), 0u);
  ASSERT_EQ(shown.size(), 4u);
  for (const auto& [row1, status] : shown) {
    EXPECT_EQ(row1, "row 1");
    EXPECT_EQ(status, "Rows 1-3 of 3 (END)" + kTail);
  }
  EXPECT_EQ(pageRow(backend.frames.back().cells, 4), "");

  EXPECT_EQ(page({}, {"q"}).front().second, "Rows: nothing to list (END)" + kTail);
}

// D, S and T in the listing: each report pages, its closing key (q or Esc)
// does nothing else, and Esc there leaves the report, not MORVA.
TEST_F(PagerTest, TheReportsOfTheListingPageAndCloseWithQOrEsc) {
  loadRange(0x1000, 0x100, kClassHexDump);
  classify(0x1010, 0x101F, kClassAsm);
  loadBuiltinLabels(ws);
  const int32_t labels = labelCount(ws.program.labels);
  ASSERT_GT(labels, 2 * kPagerRows);
  backend.keepFrames = true;
  script({"D", " ", kKeyEsc, "S", "q", "T", kKeyEnd, kKeyEsc, kKeyEsc});
  runBrowser(ws, state);
  EXPECT_EQ(backend.keysLeft(), 0u);

  std::vector<std::string> statuses;
  std::vector<std::string> firstRows;
  for (const Frame& f : backend.frames) {
    const std::string status = pageRow(f.cells, kRows);
    if (status.find("q/Esc: close") == std::string::npos) continue;
    statuses.push_back(status.substr(0, status.find("  ")));
    firstRows.push_back(pageRow(f.cells, 1));
  }
  const std::string all = std::to_string(labels);
  const std::string lastFirst = std::to_string(labels - kPagerRows + 1);
  EXPECT_EQ(statuses, (std::vector<std::string>{"Labels 1-49 of " + all, "Labels 50-98 of " + all,
                                                "Class ranges 1-3 of 3 (END)", "Label lookups 1-49 of " + all,
                                                "Label lookups " + lastFirst + "-" + all + " of " + all + " (END)"}));
  EXPECT_EQ(firstRows[0], "0000: zD6510");
  EXPECT_EQ(firstRows[2], "1000 - 100F: Hex Dump");
  EXPECT_EQ(firstRows[3], " 0  0000: 0 0000");
  // After the last report the listing is back, and the last Esc left it.
  EXPECT_EQ(pageRow(backend.frames.back().cells, kRows).find("q/Esc"), std::string::npos);
}

}  // namespace
}  // namespace morva
