#include "analyse/run_analysis.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "disk_images.h"
#include "machine/run_check.h"
#include "temp_folder.h"
#include "trace/entry_labels.h"
#include "trace/labels.h"
#include "workspace_fixture.h"

namespace morva {
namespace {

// Each address an entry point with its label, as the start-up makes them.
void giveEntryPoints(Workspace& ws, const std::vector<uint16_t>& entries) {
  for (const uint16_t entry : entries) {
    addLabel(ws.program.labels, entry, "");
    nameEntryPoint(ws.program, entry);
  }
}

class AnalysisEntriesTest : public WorkspaceTest {};

TEST_F(AnalysisEntriesTest, EveryEntryPointRunsOnceAtItsLastPlace) {
  struct Case {
    std::string name;
    std::vector<uint16_t> given;
    std::vector<uint16_t> entries;
  };
  std::vector<uint16_t> many;
  std::vector<uint16_t> manyEntries;
  for (int32_t k = 0; k < 300; ++k) {
    many.push_back(static_cast<uint16_t>(0x1000 + 3 * k));
    manyEntries.push_back(static_cast<uint16_t>(0x1000 + 3 * k));
  }
  const Case cases[] = {
      {"none", {}, {}},
      {"in the order given", {0x2000, 0x1000}, {0x2000, 0x1000}},
      {"an address given again runs at its later place", {0x1000, 0x2000, 0x1000}, {0x2000, 0x1000}},
      {"more than 256, whose names repeat", many, manyEntries},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    clearLabels(ws.program.labels);
    ws.program.entryPoints.clear();
    giveEntryPoints(ws, c.given);
    EXPECT_EQ(analysisEntries(ws), c.entries);
  }
}

// Two entry points: $1000 a busy loop (inx / jmp $1000) that runs to any
// budget, $1010 an rts back into BASIC.  Nothing is traced: what the
// analysis finds is what the runs showed.
class AnalysisRunsTest : public WorkspaceTest {
 protected:
  void SetUp() override {
    WorkspaceTest::SetUp();
    load(0x1000, std::vector<int>(0x20, 0), kClassHexDump);
    place(0x1000, {0xE8, 0x4C, 0x00, 0x10}, kClassHexDump);
    place(0x1010, {0x60}, kClassHexDump);
    giveEntryPoints(ws, {0x1000, 0x1010});
  }
};

bool endsWith(const std::string& text, const std::string& end) { return text.ends_with(end); }

TEST_F(AnalysisRunsTest, EachRunHasTheTimeLimit) {
  int64_t nowMs = 0;
  AnalysisOptions options;
  options.runTimeLimitMs = 2500;
  options.clock = [&] { return nowMs += 1000; };
  const AnalysisReport report = analyseWorkspace(ws, options);
  ASSERT_EQ(report.runLines.size(), 2u);
  EXPECT_TRUE(endsWith(report.runLines[0], "stopped at $1000: time limit")) << report.runLines[0];
  EXPECT_TRUE(endsWith(report.runLines[1], ": returned to BASIC")) << report.runLines[1];
  EXPECT_FALSE(report.stopped);
  EXPECT_EQ(readClass(ws, 0x1010), kClassAsm);
}

// Stops at the first word it hears: the user's Esc in the first run.
struct StopAtOnce final : AnalysisObserver {
  std::vector<AnalysisProgress> heard;
  bool stopAnalysis(const AnalysisProgress& progress) override {
    heard.push_back(progress);
    return true;
  }
};

TEST_F(AnalysisRunsTest, StoppedInARunNoFurtherRunBeginsAndWhatItRanIsKept) {
  StopAtOnce observer;
  AnalysisOptions options;
  options.observer = &observer;
  const AnalysisReport report = analyseWorkspace(ws, options);
  EXPECT_TRUE(report.stopped);
  ASSERT_EQ(observer.heard.size(), 1u);  // asked once; the answer stands for the rest
  EXPECT_EQ(observer.heard[0].runs, 1);
  EXPECT_EQ(observer.heard[0].entries, 2);
  EXPECT_GE(observer.heard[0].cycles, kCheckCycles);
  ASSERT_EQ(report.runLines.size(), 1u);
  EXPECT_TRUE(endsWith(report.runLines[0], "stopped at $1000: stopped by the user")) << report.runLines[0];
  const std::vector<std::string> lines = report.lines();
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[1], "stopped by the user after 1 of 2 runs and 0 rounds: what it found is kept");
  EXPECT_EQ(readClass(ws, 0x1000), kClassAsm);      // the run executed it
  EXPECT_EQ(readClass(ws, 0x1010), kClassHexDump);  // never run
}

// A program from a disk image that LOADs another file of the disk and
// jumps into it: the analysis's run reads the image, as morva-export's
// runs do, and the loaded code returns to BASIC (without the image the
// LOAD finds no file and the jump lands on a BRK).
TEST_F(WorkspaceTest, TheRunLoadsFromTheImageTheProgramCameFrom) {
  if (!haveCc1541()) GTEST_SKIP() << "cc1541 is not installed";
  TempFolder folder("analysis-load");
  const std::filesystem::path image = folder.path() / "disk.d64";
  ASSERT_TRUE(makeDisk(image, "disk", "01",
                       {{"loader", "PRG", {0x00, 0x10}}, {"game", "PRG", {0x00, 0x30, 0xA9, 0x07, 0x60}}}));
  load(0x1000, std::vector<int>(0x20, 0), kClassHexDump);
  place(0x1000,
        {0xA9, 0x01, 0xA2, 0x08, 0xA0, 0x01, 0x20, 0xBA, 0xFF,  // SETLFS 1,8,1
         0xA9, 0x04, 0xA2, 0x1A, 0xA0, 0x10, 0x20, 0xBD, 0xFF,  // SETNAM "GAME"
         0xA9, 0x00, 0x20, 0xD5, 0xFF,                          // LOAD
         0x4C, 0x00, 0x30,                                      // jmp $3000
         0x47, 0x41, 0x4D, 0x45},
        kClassHexDump);
  giveEntryPoints(ws, {0x1000});
  ws.typedFileName = image.string() + ":loader";
  ws.fileName = upperCase(ws.typedFileName);
  const AnalysisReport report = analyseWorkspace(ws, AnalysisOptions{});
  ASSERT_FALSE(report.runLines.empty());
  EXPECT_TRUE(endsWith(report.runLines[0], ": returned to BASIC")) << report.runLines[0];
}

// A loader that fills the zero page and the stack with zeros and jumps
// into them: the report says the unpacker went wild, and nothing is
// offered as the unpacked program.
TEST_F(WorkspaceTest, AnUnpackerGoneWildIsSaidInTheReport) {
  load(0x1000, std::vector<int>(0x20, 0), kClassHexDump);
  place(0x1000,
        {0xA2, 0x00,        // ldx #0
         0xA9, 0x00,        // lda #0
         0x9D, 0x00, 0x00,  // sta $0000,x
         0x9D, 0x00, 0x01,  // sta $0100,x
         0xE8, 0xD0, 0xF7,  // inx / bne
         0x4C, 0x00, 0x01},  // jmp $0100
        kClassHexDump);
  giveEntryPoints(ws, {0x1000});
  AnalysisOptions options;
  const AnalysisReport report = analyseWorkspace(ws, options);
  EXPECT_FALSE(report.unpacked.has_value());
  const std::vector<std::string> lines = report.lines();
  EXPECT_NE(std::find(lines.begin(), lines.end(), "not unpacked: the unpacker went wild at $0100"), lines.end());
}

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
