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

}  // namespace
}  // namespace morva
