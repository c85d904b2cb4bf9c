// What runs of the program on the machine showed, as the analysis takes
// it: which addresses of the program were executed as the first byte of
// an instruction (also where a copy of them ran elsewhere), which were read
// as data, and the first line of each run's report.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "analyse/code_map.h"
#include "machine/explore.h"
#include "machine/run_record.h"

namespace morva {

// What one explored path executed that the runs did not: the instruction
// starts of the program's own bytes.
struct ExploredCode {
  std::string from;             // the path's name ("the branch at $0812")
  std::vector<int32_t> starts;  // in address order
};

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
  // Handlers the runs left in the IRQ, BRK and NMI vectors ($0314, $0316,
  // $0318, $FFFA, $FFFE) that lie in the program, each once.
  std::vector<int32_t> handlers;
  std::vector<ExploredCode> explored;  // the paths that executed code the runs did not
  int32_t paths = 0;                   // paths explored, those that found nothing too
};

// Adds one run of the program loaded in `map` to the evidence.
void addRun(RunEvidence& evidence, const RunRecord& run, const CodeMap& map);

// Adds what an explored path executed beyond the evidence so far.
void addExplored(RunEvidence& evidence, const ExploredPath& path, const CodeMap& map);

// The branches of the program that the run executed one way only, with the
// side it never took, at most `most`: first those whose side is still open
// in the map, then those whose side the trace knows (code it leads to may
// be reached only through what that side does at run time), each in
// address order.
std::vector<Departure> branchesNotTaken(const CodeMap& map, const std::vector<uint8_t>& seen, size_t most);

// The entries of the tables that known code reads into a vector, a jmp
// (...) or onto the stack for an rts, where the run executed that code
// and not the entry: a path leaves from the code that uses the table and
// goes on at the entry, at most `most` and 32 of each table, in the order
// of the code.  A table ends at its first entry that points outside the
// program.
std::vector<Departure> tableEntriesNotRun(const CodeMap& map, const std::vector<uint8_t>& seen, size_t most);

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
