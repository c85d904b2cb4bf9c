// Running a real assembler on exported source, and comparing its output
// with the program: the proof that an export gives the program back.
#pragma once

#include <cstdint>
#include <string>

#include "export/dialect.h"

namespace morva {

enum class AssembleOutcome {
  kDone,      // the assembler ran and wrote its output
  kMissing,   // the assembler is not installed (reason names the package)
  kFailed,    // it could not be run, refused the source or wrote nothing
  kTimedOut,  // it did not finish in time and was killed
  kStopped,   // the run was told to end (SIGHUP, SIGINT, SIGQUIT, SIGTERM)
};

// The time the assembler has unless told otherwise.
inline constexpr int kAssembleTimeoutSeconds = 60;

// Writes the source into a fresh temporary folder, runs the dialect's fixed
// command there (the headerless one for a program loaded without header)
// and reads what it wrote into `output`.  The assembler runs in a process
// group of its own, which is killed when it has not finished after
// timeoutSeconds ("64tass did not finish in 60 s"; its output is read
// within that time, and only the last 64 KiB of it are kept for the
// reason of a refusal), when it has ended (what it left running), or when
// one of the end signals comes meanwhile; those signals wait while the folder exists, and
// one that came is taken and given in `stopSignal` (kStopped), so that the
// caller ends the run with 128 + n.  The folder is removed on every way out.
AssembleOutcome assembleSource(const Dialect& dialect, bool headerless, const std::string& source,
                               std::string& output, std::string& reason,
                               int timeoutSeconds = kAssembleTimeoutSeconds, int* stopSignal = nullptr);

// The assembler's output against the expected bytes (the program file, or
// its loaded range), of which the first `headerBytes` are the load address
// and the rest belong at startAddress on.  True when they are the same;
// report is "verified: N bytes identical" or names the first differing
// addresses (up to 5) and a difference in length.
bool compareAssembled(const std::string& expected, const std::string& assembled, int32_t startAddress,
                      int headerBytes, std::string& report);

}  // namespace morva
