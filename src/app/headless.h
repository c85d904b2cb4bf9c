// MORVA's start-up without a terminal, for programs run from scripts.
#pragma once

#include <string>
#include <vector>

#include "analyse/run_analysis.h"
#include "console/console.h"
#include "core/workspace.h"

namespace morva {

// Where the run would end the program (a file error, a launcher without
// its end flag); thrown by HeadlessBackend::stop.
struct HeadlessStop {
  std::string message;
  int status;
};

// A backend that shows nothing and never has a key: waits return at once
// on a clock that only moves by their time-outs, and a wait without a
// time-out, which would never end, is a stop.
class HeadlessBackend : public Backend {
 public:
  void enterScreenMode() override {}
  void present(const Page&, int, int) override {}
  std::string readKey(int timeoutMs) override;
  int64_t nowMs() override { return clockMs_; }
  void writePlain(const std::string&) override {}
  [[noreturn]] void stop(const std::string& message, int status) override;

 private:
  int64_t clockMs_ = 0;
};

// What a headless start-up did.
struct HeadlessStart {
  int status = 0;          // kExitOk, or the status the run was stopped with
  std::string message;     // why it was stopped
  bool traced = true;      // false: no entry point was given, nothing traced
  std::vector<std::string> analysis;  // with +a: the analysis's report
  int32_t switchEntries = 0;     // the entry points -e gave: Entry00 on
  bool launcherScanned = false;  // the entry points after them are the launcher's SYS lines (else +e)
};

// Loads `programFile` with MORVA's switches (`switches`, words joined by
// blanks; their echo is not shown), scans the launcher (taking y for
// "BASIC Launcher?") or adds the entry points the switches give, and
// traces, all without asking; with +a the analysis follows, its runs as
// `analysis` has them.  The workspace's console is attached to a
// HeadlessBackend for the time of the call.
HeadlessStart startHeadless(Workspace& ws, const std::string& switches, const std::string& programFile,
                            const AnalysisOptions& analysis = {});

}  // namespace morva
