#include "browse/analysis_progress.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "trace/entry_labels.h"
#include "trace/labels.h"
#include "workspace_fixture.h"

namespace morva {
namespace {

class AnalysisReportScreenTest : public WorkspaceTest {};

// lda $d012 / bmi $1010 / rts at $1000; at $1010 a routine (lda #1 / sta
// $d020 / rts) that only a start with the raster at line 128 or later
// reaches, and that the trace does not know.
TEST_F(AnalysisReportScreenTest, ThePathsThatFoundCodeAreListedAfterTheReport) {
  load(0x1000, std::vector<int>(0x20, 0), kClassHexDump);
  place(0x1000, {0xAD, 0x12, 0xD0, 0x30, 0x0B, 0x60}, kClassAsm);
  place(0x1010, {0xA9, 0x01, 0x8D, 0x20, 0xD0, 0x60}, kClassHexDump);
  addLabel(ws.program.labels, 0x1000, "");
  nameEntryPoint(ws.program, 0x1000);
  backend.key(" ");
  const AnalysisReport report = runAnalysis(ws);
  for (int32_t a = 0x1010; a <= 0x1015; ++a) EXPECT_EQ(readClass(ws, a), kClassAsm) << hex4(a);
  EXPECT_EQ(report.counts.exploredBytes, 6);
  std::vector<std::string> rows;
  for (int r = 1; r <= kRows; ++r) rows.push_back(ws.console.trimmedRow(ws.console.shownPage(), r));
  const auto listed = std::find(rows.begin(), rows.end(), "paths that found code:");
  ASSERT_NE(listed, rows.end());
  EXPECT_EQ(*(listed + 1), "  the raster at line 200: 6 code bytes");
  // The branch explored after the starts found it known: no line of its own.
  EXPECT_EQ(*(listed + 2), "");
}

}  // namespace
}  // namespace morva
