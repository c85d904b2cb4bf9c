// What runs of the program on the machine showed, as the analysis takes
// it: which addresses of the program were executed as the first byte of
// an instruction (also where a copy of them ran elsewhere), which were read
// as data, and the first line of each run's report.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "analyse/code_map.h"
#include "machine/run_record.h"

namespace morva {

struct RunEvidence {
  // kSeen flags by address, of all runs together.  The addresses of the
  // program hold kSeenExecuted where the program's own bytes ran: where a
  // copy of them ran elsewhere too, and not where other bytes were written
  // over them first.
  std::vector<uint8_t> seen = std::vector<uint8_t>(65536, 0);
  std::vector<std::string> report;  // the first line of each run ("run: ...")
  int32_t copies = 0;               // pieces of the program that ran elsewhere
  // Where they stand in the program and where they ran, by first address
  // (a piece that ran at two places counts at the first).
  std::vector<Region> regions;
};

// Adds one run of the program loaded in `map` to the evidence.
void addRun(RunEvidence& evidence, const RunRecord& run, const CodeMap& map);

// Bytes after a JSR that the run shows to be data: the JSR was executed,
// the byte after it never was, and the run went on further down after
// reading, and not executing, every byte in between (a string the called
// routine prints and skips).
struct InlineData {
  int32_t call;   // the JSR
  int32_t first;  // the bytes in between, inclusive
  int32_t last;
};

// The inline data the run shows inside the program; each run of bytes is
// at most 256 long.
std::vector<InlineData> findInlineData(const CodeMap& map, const RunEvidence& run);

}  // namespace morva
