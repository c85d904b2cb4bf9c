#include "analyse/run_analysis.h"

#include <gtest/gtest.h>

namespace morva {
namespace {

TEST(ScreenLinesTest, BreaksReportLinesAtBlanksWithinTheRow) {
  struct Case {
    std::string line;
    std::vector<std::string> rows;
  };
  const std::string words79 = std::string(70, 'a') + " " + std::string(8, 'b');
  const Case cases[] = {
      {"", {""}},
      {"run: 100 cycles, stopped at $080D: jammed", {"run: 100 cycles, stopped at $080D: jammed"}},
      {words79, {words79}},
      // One character more: the last word goes to the next row, the blank is dropped.
      {words79 + "c", {std::string(70, 'a'), std::string(8, 'b') + "c"}},
      {"analysis: 5781 code bytes beyond the trace (97 run, 0 tables, 3911 pointers, 1773 gaps), 17 entry points",
       {"analysis: 5781 code bytes beyond the trace (97 run, 0 tables, 3911 pointers,", "1773 gaps), 17 entry points"}},
      // A word longer than a row is cut.
      {std::string(100, 'x'), {std::string(79, 'x'), std::string(21, 'x')}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(screenLines(c.line), c.rows);
  }
}

// The report shows what the program left on the screen, without the blank
// rows around it.
TEST(ScreenReportTest, ShowsTheRowsBetweenTheFirstAndTheLastThatAreNotBlank) {
  const std::string blank(40, ' ');
  auto row = [&](const std::string& text) { return text + std::string(40 - text.size(), ' '); };
  std::vector<std::string> screen(25, blank);
  EXPECT_EQ(screenReport(screen), std::vector<std::string>{});
  EXPECT_EQ(screenReport({}), std::vector<std::string>{});
  screen[2] = row("PRESS FIRE");
  screen[4] = row("  HI 0100");
  EXPECT_EQ(screenReport(screen),
            (std::vector<std::string>{"screen at the end of the run:", "  PRESS FIRE", "", "    HI 0100"}));
  screen[24] = row("#");
  EXPECT_EQ(screenReport(screen).back(), "  #");
  EXPECT_EQ(screenReport(screen).size(), 1u + 23u);
}

}  // namespace
}  // namespace morva
