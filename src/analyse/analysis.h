// After the trace, on request: the analysis looks for the code the trace
// cannot reach and keeps what it can check.
//   1. the run: every executed instruction start that is not yet code is
//      traced; the bytes a called routine skips (inline data) become data;
//   2. tables and pointers: addresses held in the bytes, found through the
//      code that uses them (immediate pairs, split and RTS tables, words
//      read into a vector or behind a jmp (...)) and as runs of address
//      words in the data;
//   3. gaps between code that decode wholly as code;
//   4. every proposal of 2 and 3 is a trial trace first (see TrialRules).
// Steps 2 and 3 are repeated until a round finds nothing: tables and
// pointers lead to code that holds more of them.  Every round that goes on
// has made open bytes code or data, so there are never more rounds than
// the program has bytes.
// Only bytes still of the load-time class (Hex Dump) are classified: every
// other class was set by the launcher scan, the tracer or the user, and
// the analysis leaves it as it is, apart from inline data that the trace
// took for code.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "analyse/run_evidence.h"
#include "analyse/unpack.h"
#include "core/program.h"

namespace morva {

struct AnalysisCounts {
  // Code bytes found by each step.
  int32_t runBytes = 0;
  int32_t exploredBytes = 0;  // found only on paths explored beside the runs
  int32_t tableBytes = 0;
  int32_t pointerBytes = 0;
  int32_t gapBytes = 0;
  int32_t entryPoints = 0;  // trace starts that found new code

  int32_t executedStarts = 0;  // of the entry points, those the run gave
  int32_t paths = 0;           // paths explored beside the runs
  int32_t copies = 0;          // pieces of the program the run ran elsewhere
  int32_t inlineRuns = 0;
  int32_t inlineBytes = 0;
  int32_t wordTables = 0;  // runs of address words made Word Dump
  int32_t words = 0;
  int32_t splitTables = 0;  // low/high tables
  int32_t splitEntries = 0;
  int32_t rtsTables = 0;  // low/high tables of addresses - 1
  int32_t rtsEntries = 0;
  int32_t pointers = 0;  // immediate pairs and single words that lead to code
  int32_t gaps = 0;

  int32_t codeBytes() const { return runBytes + exploredBytes + tableBytes + pointerBytes + gapBytes; }
};

// How far the analysis has come, as its observer hears it.
struct AnalysisProgress {
  uint64_t cycles = 0;   // cycles run, all runs so far together
  int32_t runs = 0;      // runs begun, of `entries`
  int32_t entries = 0;
  uint32_t paths = 0;    // paths explored: run on copies of the machine, and trial traces tried on the map
  int32_t rounds = 0;    // rounds of tables, pointers and gaps done
  int64_t elapsedMs = 0; // wall-clock time since the analysis began (analyseWorkspace)
};

// Hears of the analysis's progress now and then (during a run about every
// millisecond of it, after the run's evidence is followed and after each
// round); true stops the analysis there, and what it found until then is
// kept and applied as usual.
struct AnalysisObserver {
  virtual bool stopAnalysis(const AnalysisProgress& progress) = 0;
  // The analysis is done, before its report (analyseWorkspace).
  virtual void analysisEnded() {}

 protected:
  ~AnalysisObserver() = default;
};

// An explored path that found code, and how much.
struct ExploredFind {
  std::string from;  // "the branch at $0812", "Space held at the start"
  int32_t bytes = 0;
};

struct AnalysisReport {
  AnalysisCounts counts;
  AnalysisProgress progress;  // where it ended
  bool stopped = false;       // its observer stopped it
  std::vector<std::string> runLines;  // the run's own first lines, or that there was none
  std::optional<UnpackedProgram> unpacked;  // the program a run unpacked (its line is among runLines)
  std::vector<std::string> screen;          // the first run's screen at its end (empty: no run)
  std::vector<ExploredFind> explored;       // the explored paths that found code, in the order explored
  // "analysis: N code bytes beyond the trace (R run, X explored, T tables,
  // P pointers, G gaps), E entry points", when stopped "stopped by the user after R of
  // N runs and K rounds: what it found is kept", the run's
  // lines, then a line for each step (each within 80 columns).
  std::vector<std::string> lines() const;
  // The explored paths that found code, one line each ("  the branch at
  // $0812: 40 code bytes"), after "paths that found code:"; nothing when
  // none did.
  std::vector<std::string> exploredLines() const;
};

// Analyses the program after its trace, with what a run showed (nullptr:
// no run), and gives the program the classes and labels found.  The
// observer (if any) hears `progress` (what the runs did) with the paths
// and rounds added; stopped, the analysis applies what it found so far.
AnalysisReport analyseProgram(Program& program, const RunEvidence* run, AnalysisObserver* observer = nullptr,
                              AnalysisProgress progress = {});

}  // namespace morva
