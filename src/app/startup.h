// The main sequence of a MORVA run.
#pragma once

#include <string>

#include "core/workspace.h"

namespace morva {

// The words after the program name joined by single blanks, leading blanks removed.
std::string joinArguments(int argc, char** argv);

// Runs MORVA on the workspace whose console is attached to a backend and
// whose commandLine is set.  Returns the exit status of a normal end.
int runMorva(Workspace& ws);

}  // namespace morva
