// The exit statuses of MORVA, as the README lists them.
#pragma once

#include <string>

namespace morva {

enum ExitStatus : int {
  kExitOk = 0,
  kExitFileError = 1,      // program file cannot be opened or read
  kExitNoTerminal = 1,     // no terminal, or one too small and Esc pressed
  kExitOutputFailed = 1,   // standard output or standard error could not be written
  kExitTraceStopped = 2,   // Esc during a trace ("STOP")
  kExitNoEndFlag = 3,      // BASIC launcher without its 00 00 00 end flag
  kExitInternalError = 70, // an unexpected C++ exception; the terminal is restored first
  kExitSignalBase = 128,   // 128 + the number of a signal that ended the run
};

// Why a step of the run ends it (a file that cannot be loaded, a launcher
// without its end flag, "-?"): the message for the normal screen, in code
// page 437 as the screen shows it, and the exit status.  The step returns
// it; the program's start-up ends the run with it.
struct RunStop {
  std::string message;
  int status = kExitOk;
};

}  // namespace morva
