// Assembler source of the whole program, for one dialect, that assembles
// back to the program byte for byte.
#pragma once

#include <string>

#include "core/program.h"
#include "export/dialect.h"

namespace morva {

// What the first comment lines of an exported file tell.
struct ExportInfo {
  std::string programFile;  // the program file as given
  std::string switches;     // MORVA's switches it was loaded with, as given
  std::string sourceFile;   // the exported file's name (FILE of the command)
  std::string outputFile;   // what the command writes (OUT of the command)
};

// True when the source is assembled with the dialect's command for plain
// bytes: a program loaded without header, and a program file without any
// program byte (of 0, 1 or 2 bytes), whose bytes the source gives as data,
// since for no bytes at all an assembler writes no load address or a wrong one.
bool assemblesWithoutHeader(const Program& program);

// The command that assembles info.sourceFile into info.outputFile.
std::string assembleCommand(const Program& program, const Dialect& dialect, const ExportInfo& info);

// The source, or false with the reason when the program cannot be written
// as one source (its loaded range wraps past $FFFF).
bool assemblerSource(const Program& program, const Dialect& dialect, const ExportInfo& info,
                     std::string& source, std::string& reason);

}  // namespace morva
