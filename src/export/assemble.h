// Running a real assembler on exported source, and comparing its output
// with the program: the proof that an export gives the program back.
#pragma once

#include <cstdint>
#include <string>

#include "export/dialect.h"

namespace morva {

enum class AssembleOutcome {
  kDone,     // the assembler ran and wrote its output
  kMissing,  // the assembler is not installed (reason names the package)
  kFailed,   // it could not be run, refused the source or wrote nothing
};

// Writes the source into a fresh temporary folder, runs the dialect's fixed
// command there (the headerless one for a program loaded without header)
// and reads what it wrote into `output`.  The folder is removed afterwards.
AssembleOutcome assembleSource(const Dialect& dialect, bool headerless, const std::string& source,
                               std::string& output, std::string& reason);

// The assembler's output against the expected bytes (the program file, or
// its loaded range), of which the first `headerBytes` are the load address
// and the rest belong at startAddress on.  True when they are the same;
// report is "verified: N bytes identical" or names the first differing
// addresses (up to 5) and a difference in length.
bool compareAssembled(const std::string& expected, const std::string& assembled, int32_t startAddress,
                      int headerBytes, std::string& report);

}  // namespace morva
