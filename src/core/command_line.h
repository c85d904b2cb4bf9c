// The switches of MORVA's command line.
#pragma once

#include "core/workspace.h"

namespace morva {

// Reads ws.commandLine, sets the options, echoes the switches.  "-?" alone
// shows the usage text and ends the program with status 0.
void parseCommandLine(Workspace& ws);

}  // namespace morva
