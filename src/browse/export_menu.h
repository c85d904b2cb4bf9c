// The file menu's "ASCII export": the listing, assembler source or a
// label file of the current state, written as morva-export writes it.
#pragma once

#include <string>

#include "core/workspace.h"

namespace morva {

// Asks for the format (one key) and the file name on row 48, then writes
// the answer plus the format's extension.  Any other key or an empty name
// cancels; a failure is shown on row 48 with its reason.
void exportMenu(Workspace& ws);

// Whether anything has the name: a file, a folder, a link (also one that
// leads nowhere yet).
bool fileExists(const std::string& name);

// The switches of the command line, without the program file's name.
std::string switchesOf(const Workspace& ws);

}  // namespace morva
