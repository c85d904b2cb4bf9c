// Scanning the BASIC launcher for its end and its SYS commands.
#pragma once

#include <optional>

#include "core/workspace.h"

namespace morva {

// Marks the BASIC launcher (at startAddress or where launcherOption says)
// as BASIC up to its end flag 00 00 00, names it "Launcher", then makes an
// entry point of every SYS command's address.  Without the end flag the
// result is the stop with kExitNoEndFlag (the error and "STOP" are on the
// screen already) and no entry point is added.
std::optional<RunStop> scanLauncher(Workspace& ws);

// Where "BASIC Launcher?" is asked for, or -1: a program that starts at
// $0801, where BASIC keeps its program; and one saved from $0800, the zero
// BASIC keeps before its program, when a BASIC line follows at $0801 (its
// link points past its own header to a line inside the program).
int32_t launcherQuestionAddress(const Program& program);

}  // namespace morva
