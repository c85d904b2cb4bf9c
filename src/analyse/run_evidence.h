// What a run of the program on the machine showed, as the analysis takes
// it: which addresses were executed as the first byte of an instruction,
// which were read as data, and the run's report.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "analyse/code_map.h"

namespace morva {

enum : uint8_t {
  kRunExecuted = 0x01,  // the first byte of an instruction carried out
  kRunRead = 0x02,      // read as data (an operand, a table, a string)
};

struct RunEvidence {
  std::vector<uint8_t> seen = std::vector<uint8_t>(65536, 0);  // kRun flags by address
  std::vector<std::string> report;  // the first line of each run ("run: ...")
};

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
