#include "trace/reports.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "trace/builtin_labels.h"
#include "trace/labels.h"

namespace morva {
namespace {

class ReportsTest : public ::testing::Test {
 protected:
  std::unique_ptr<Workspace> workspace = std::make_unique<Workspace>();
  Workspace& ws = *workspace;
  void SetUp() override { clearLabels(ws.program.labels); }
  void loadRange(int32_t start, int32_t end) {
    ws.program.startAddress = start;
    ws.program.endAddress = end;
    for (int32_t a = start; a <= end; ++a) setClass(ws, a, kClassHexDump);
  }
};

TEST_F(ReportsTest, ClassRanges) {
  struct Run {
    int32_t from;
    int32_t to;
    ByteClass code;
  };
  struct Case {
    const char* what;
    int32_t start;
    int32_t end;
    std::vector<Run> runs;
    std::vector<std::string> lines;
  } cases[] = {
      {"one class", 0x0801, 0x0900, {}, {"0801 - 0900: Hex Dump        "}},
      {"launcher and code",
       0x0801,
       0x0830,
       {{0x0801, 0x080C, kClassBasic}, {0x080D, 0x0820, kClassAsm}},
       {"0801 - 080C: BASIC           ", "080D - 0820: Asm             ", "0821 - 0830: Hex Dump        "}},
      {"last address starts a run",
       0xC000,
       0xC00F,
       {{0xC00F, 0xC00F, kClassAsciiDump}},
       {"C000 - C00E: Hex Dump        ", "C00F - C00F: ASCII Dump      "}},
      {"first address is its own run",
       0xC000,
       0xC00F,
       {{0xC000, 0xC000, kClassHiRes}},
       {"C000 - C000: Hi-Res Screen Da", "C001 - C00F: Hex Dump        "}},
      {"one byte", 0x1000, 0x1000, {}, {"1000 - 1000: Hex Dump        "}},
      {"empty range", 0x0801, 0x0800, {}, {"0801 - 0800: This is wrong!!!"}},
      {"codes a project file may bring",
       0x2000,
       0x2003,
       {{0x2000, 0x2000, kClassWrong}, {0x2001, 0x2001, 15}, {0x2002, 0x2003, 200}},
       {"2000 - 2000: This is wrong!!!", "2001 - 2001: Unknown         ", "2002 - 2003: Unknown         "}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ws.program.classes.fill(kClassWrong);
    loadRange(c.start, c.end);
    for (const Run& run : c.runs) {
      for (int32_t a = run.from; a <= run.to; ++a) setClass(ws, a, run.code);
    }
    EXPECT_EQ(classRangeRows(ws.program), c.lines);
  }
}

TEST_F(ReportsTest, ClassRangesWrapAtTheTopOfMemory) {
  loadRange(0xFFFE, 0x10001);  // the last two bytes live at $0000 and $0001
  setClass(ws, 0x0000, kClassAsm);
  setClass(ws, 0x0001, kClassAsm);
  EXPECT_EQ(classRangeRows(ws.program),
            (std::vector<std::string>{"FFFE - FFFF: Hex Dump        ", "0000 - 0001: Asm             "}));
}

TEST_F(ReportsTest, LabelsInAddressOrder) {
  loadBuiltinLabels(ws);
  addLabel(ws.program.labels, 0x0801, "a very long name indeed");
  const std::vector<std::string> builtin = labelRows(ws.program.labels);
  ASSERT_EQ(builtin.size(), static_cast<size_t>(labelCount(ws.program.labels)));
  EXPECT_EQ(builtin.front(), "0000: zD6510          ");
  EXPECT_EQ(builtin.back(), "FFF3: kIOBASE         ");

  clearLabels(ws.program.labels);
  addLabel(ws.program.labels, 0xD020, "vBorderCol");
  addLabel(ws.program.labels, 0x0000, "zD6510");
  addLabel(ws.program.labels, 0x0801, "a very long name indeed");
  EXPECT_EQ(labelRows(ws.program.labels),
            (std::vector<std::string>{"0000: zD6510          ", "0801: a very long name", "D020: vBorderCol      "}));
  clearLabels(ws.program.labels);
  EXPECT_TRUE(labelRows(ws.program.labels).empty());
}

TEST_F(ReportsTest, LabelLookupsShowTheFoundIndexOrAFailedSearch) {
  for (int32_t k = 0; k <= 12; ++k) addLabel(ws.program.labels, 0xD014 + k, "");
  const std::vector<std::string> found = labelLookupRows(ws.program.labels);
  ASSERT_EQ(found.size(), 13u);
  EXPECT_EQ(found[0], " 0  D014: 0 D014");
  EXPECT_EQ(found[12], " 12  D020: 12 D020");

  clearLabels(ws.program.labels);
  addLabel(ws.program.labels, 0x1000, "");
  addLabel(ws.program.labels, 0x2000, "");
  addLabel(ws.program.labels, 0x3000, "");
  ws.program.labels.records[1].address = 0x4000;  // out of order: the search misses it
  EXPECT_EQ(labelLookupRows(ws.program.labels),
            (std::vector<std::string>{" 0  1000: 0 1000", " 1  4000:-1 ????", " 2  3000: 2 3000"}));
  clearLabels(ws.program.labels);
  EXPECT_TRUE(labelLookupRows(ws.program.labels).empty());
}

}  // namespace
}  // namespace morva
