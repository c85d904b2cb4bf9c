// The analysis's progress on row 48 while it runs (cycles run, paths
// explored), and Esc there to stop it: what it found is kept,
// applied as usual, and "u" undoes it.
#pragma once

#include "analyse/analysis.h"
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

}  // namespace morva
