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

}  // namespace morva
