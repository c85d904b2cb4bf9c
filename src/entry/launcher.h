// Scanning the BASIC launcher for its end and its SYS commands.
#pragma once

#include "core/workspace.h"

namespace morva {

void scanLauncher(Workspace& ws);

}  // namespace morva
