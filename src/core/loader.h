// Reading a C64 program file into the memory image.
#pragma once

#include <cstdio>
#include <string>

#include "core/workspace.h"

namespace morva {

// The largest program file MORVA reads (far more than the 64 KiB it can show).
constexpr long kMaxProgramFileSize = 16L * 1024 * 1024;

// Reads the open program file (whose length is `length`): sets startAddress
// and endAddress, writes the report rows and the progress stars.
void loadProgram(Workspace& ws, std::FILE* file, long length);

// The name to open for a name as typed: the typed name when such a file
// exists, otherwise its upper-case form when that one exists (first with only
// the last part of a path upper-cased, then the whole text), otherwise the
// typed name (whose opening then fails with the system's reason).
std::string resolveProgramName(const std::string& typed);

// ASCII upper case; other bytes stay as they are.
std::string upperCase(const std::string& text);

// Opens the program file for reading only (ws.typedFileName, or ws.fileName
// when no typed form is kept), loads it and closes it.  A file that cannot be
// opened or read, a directory, an empty name or a file larger than
// kMaxProgramFileSize ends the program with kExitFileError; nothing is created.
void openAndLoadProgram(Workspace& ws);

}  // namespace morva
