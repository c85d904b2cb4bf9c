/*
 * Feeds the progress line invented progress values and compares all the text it wrote to a string
 * stream, so an extra, absent or reordered write fails a test. The elapsed times are plain
 * arguments in the calls, and no test waits.
 */
#include "app/progress_line.h"

#include <gtest/gtest.h>

#include <sstream>

namespace morva {
namespace {

TEST(ProgressLine, ShowsALongRunOverItselfAndTakesItAwayAtTheEnd) {
  std::ostringstream err;
  ProgressLine line(err, true);
  line.setPrefix("[1/2] game.prg");
  line.stopRun({1'000'000, 999});   // under a second: nothing
  EXPECT_EQ(err.str(), "");
  line.stopRun({2'000'000, 1000});
  line.stopRun({2'100'000, 1050});  // too soon after: not written again
  // 1500 ms after the last write the line is written again; the seconds are cut, not rounded, so
  // 2500 ms shows as 2 s.
  line.stopRun({3'000'000, 2500});
  line.runEnded();
  EXPECT_EQ(err.str(),
            "\r\x1b[Krun: 2000000 cycles, 1 s"
            "\r\x1b[Krun: 3000000 cycles, 2 s"
            "\r\x1b[K[1/2] game.prg");
  const std::string before = err.str();
  line.runEnded();  // nothing shown: nothing to take away
  EXPECT_EQ(err.str(), before);
}

TEST(ProgressLine, ShowsTheAnalysisAndNeverStopsAnything) {
  std::ostringstream err;
  ProgressLine line(err, true);
  AnalysisProgress progress;
  progress.runs = 2;
  progress.entries = 3;
  progress.cycles = 45'000'000;
  progress.paths = 57;
  progress.elapsedMs = 3200;
  EXPECT_FALSE(line.stopAnalysis(progress));
  EXPECT_FALSE(line.stopRun({1, 5000}));
  // No prefix was set, so clearing leaves just the carriage return and the erase sequence.
  line.clear();
  EXPECT_EQ(err.str(),
            "\r\x1b[Kanalysis: run 2 of 3, 45000000 cycles, 57 paths explored, 3 s"
            "\r\x1b[Krun: 1 cycles, 5 s\r\x1b[K");
}

TEST(ProgressLine, WritesNothingWhenStandardErrorIsNoTerminal) {
  std::ostringstream err;
  ProgressLine line(err, false);
  line.setPrefix("[1/2] game.prg");
  line.stopRun({3'000'000, 2500});
  AnalysisProgress progress;
  progress.elapsedMs = 5000;
  line.stopAnalysis(progress);
  line.runEnded();
  line.clear();
  EXPECT_EQ(err.str(), "");
}

}  // namespace
}  // namespace morva
