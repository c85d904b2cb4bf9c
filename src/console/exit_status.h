// The exit statuses of MORVA, as the README lists them.
#pragma once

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

}  // namespace morva
