// The line of progress morva-export shows on standard error when that is a
// terminal and a run or an analysis takes longer than a second: written
// over itself with a carriage return, and taken away when the work is done
// (what stood on the line before, "[1/3] game.prg", comes back).  Nothing
// of it is written when standard error is a file or a pipe.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>

#include "analyse/analysis.h"
#include "machine/run.h"

namespace morva {

class ProgressLine final : public RunObserver, public AnalysisObserver {
 public:
  ProgressLine(std::ostream& err, bool terminal) : err_(err), terminal_(terminal) {}

  // What stands on the line while no progress is shown.
  void setPrefix(const std::string& prefix) { prefix_ = prefix; }

  // "run: 123456789 cycles, 3 s"; never stops the run.
  bool stopRun(const RunProgress& progress) override;
  void runEnded() override { clear(); }
  // "analysis: run 1 of 2, 123456789 cycles, 57 paths explored, 3 s"; never stops it.
  bool stopAnalysis(const AnalysisProgress& progress) override;
  void analysisEnded() override { clear(); }

  // Takes the progress away, if any is shown, and puts the prefix back.
  void clear();

 private:
  void show(int64_t elapsedMs, const std::string& text);

  std::ostream& err_;
  bool terminal_;
  std::string prefix_;
  bool shown_ = false;
  int64_t shownMs_ = 0;  // when it was last written
};

}  // namespace morva
