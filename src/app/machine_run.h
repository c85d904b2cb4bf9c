// morva-export --run: each program run on the emulated machine from its
// entry points, and the report of every run on standard error.
#pragma once

#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

#include "app/headless.h"
#include "core/workspace.h"
#include "machine/run.h"

namespace morva {

struct RunChoice {
  bool enabled = false;  // --run
  RunOptions options;
  std::string given;  // the first of --cycles, --keys, --machine given, for the check that --run is there
};

// The run option an argument names ("--cycles", "--keys", "--machine", alone
// or with "=VALUE"), or empty.
std::string_view runOptionName(const std::string& arg);

// Takes the value of a run option; false with the reason for a bad one.
bool setRunOption(RunChoice& choice, std::string_view name, const std::string& value, std::string& reason);

// Why the run options cannot stand as given (one without --run), or empty.
std::string runChoiceProblem(const RunChoice& choice);

// Where the runs start, in order: the launcher's first SYS line, the -e
// addresses, the start address for +e; none for a file without any
// program byte.
std::vector<uint16_t> runEntries(const Workspace& ws, const HeadlessStart& start);

// The text CHROUT printed, readable: RETURN as a line break, letters,
// digits and signs as themselves (the pound sign and the arrows as '\',
// '^' and '_'), every other code as {$XX}.  After the switch to lower case
// ($0E, until $8E; `lowerCase`: from the start) the letters are lower case
// and the shifted ones upper.
std::string printedText(const std::string& petscii, bool lowerCase = false);

// The report of one run: first "run: N cycles, stopped at $XXXX: REASON",
// then (on the C64) the ROM calls, what LOAD and SAVE did (a note made
// again and again once, with its count), the printed text (its last
// kPrintedKept characters, after a line with the count of those left out)
// and the screen as 25 rows of 40 characters.
std::string runReport(const RunRecord& record, MachineKind machine);

// The disk or tape image a program came from (IMAGE:NAME), for LOAD, and
// the program's place in its directory in `entry`; empty (and -1) for a
// program file of its own.
std::string diskImageOf(const std::string& program, int& entry);

// What the machine runs of the loaded program `program` (a name as typed):
// its bytes, on the C64 also the disk image LOAD reads and the cartridge
// it is a chip of.  `refusal` says why the machine does not run it (a
// cartridge type whose banking it does not carry out), else is empty.
RunProgram machineImage(const Workspace& ws, const std::string& program, MachineKind machine, std::string& refusal);

// Runs the loaded program from each entry point on a fresh machine and
// writes each run's report to `err`.  kExportUsage, with the reason in
// `refusal`, when the machine does not run it (then nothing is run), else kExportOk.
int reportRuns(const Workspace& ws, const HeadlessStart& start, const std::string& program, const RunChoice& choice,
               std::ostream& err, std::string& refusal);

}  // namespace morva
