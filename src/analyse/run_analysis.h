// The analysis as MORVA offers it: the program run on the emulated C64
// from its entry points, then the steps on what the run showed, with the
// report on the screen.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "analyse/analysis.h"
#include "core/workspace.h"
#include "machine/run.h"

namespace morva {

// A report line as the screen shows it: broken at blanks into rows of at
// most 79 characters.
std::vector<std::string> screenLines(const std::string& line);

// What a run left on the screen, for the report: "screen at the end of
// the run:" and the rows from the first to the last one that is not blank,
// each indented by two and without its trailing blanks; nothing when every
// row is blank.
std::vector<std::string> screenReport(const std::vector<std::string>& screen);

// Where the runs start: every entry point in the order they came (the -e
// switches, then the launcher's SYS lines or the start address of +e),
// however many; an address given twice runs once, at its later place,
// where its Entry label's name comes from; one whose label the user
// renamed is no longer an entry point.
std::vector<uint16_t> analysisEntries(const Workspace& ws);

// At most this many paths are explored beside the runs, of at most
// kExploredPathCycles each: with the other starts and the re-run up to the
// branches, about 7 million cycles more than the runs themselves.
constexpr size_t kMostExploredPaths = 64;

// How the analysis's runs go.
struct AnalysisOptions {
  int64_t runTimeLimitMs = 0;            // each run's limit on the wall clock; 0: none
  RunClock clock;                        // tells the time for it; empty: the steady clock
  AnalysisObserver* observer = nullptr;  // hears of the progress, may stop the analysis
};

// Runs the program from each entry point on a fresh C64 (the default
// budget and keys) and analyses the workspace with what the runs showed.
// Stopped by its observer, the run under way ends there, no further run
// begins, and what the runs showed until then is analysed and kept.
AnalysisReport analyseWorkspace(Workspace& ws, const AnalysisOptions& options = {});

}  // namespace morva
