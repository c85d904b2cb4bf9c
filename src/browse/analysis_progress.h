// The analysis's progress on row 48 while it runs (cycles run, paths
// explored), and Esc there to stop it: what it found is kept,
// applied as usual, and "u" undoes it.
#pragma once

#include "analyse/analysis.h"
#include "analyse/run_analysis.h"
#include "console/console.h"

namespace morva {

class AnalysisProgressRow final : public AnalysisObserver {
 public:
  explicit AnalysisProgressRow(Console& con) : con_(con) {}

  // "Analysing: run 1 of 2, 12345678 cycles, 57 paths explored; Esc stops",
  // drawn when a frame is due; true when Esc was pressed.
  bool stopAnalysis(const AnalysisProgress& progress) override;
  // Clears row 48 again.
  void analysisEnded() override;

 private:
  Console& con_;
  bool shown_ = false;
};

// The analysis with its progress on row 48, then its report from the
// cursor on, "Press any key..." and a wait for a key, which is consumed.
// When a run unpacked the program the report ends without the wait: the
// caller asks what to do with it.
AnalysisReport runAnalysis(Workspace& ws);

}  // namespace morva
