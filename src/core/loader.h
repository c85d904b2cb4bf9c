// Reading a C64 program file into the memory image.
#pragma once

#include <cstdio>
#include <string>

#include "core/workspace.h"

namespace morva {

// Reads the open program file (whose length is `length`): sets startAddress
// and endAddress, writes the report rows and the progress stars.
void loadProgram(Workspace& ws, std::FILE* file, long length);

}  // namespace morva
