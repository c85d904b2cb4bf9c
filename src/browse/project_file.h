// Key "f": saving and loading the classes and labels as a project file.
#pragma once

#include <string>

#include "core/workspace.h"

namespace morva {

// The project file: the class byte of every address of the loaded range,
// the label count (signed 32-bit, little-endian), then records 0 to count,
// each a signed 32-bit little-endian address and the 16 name characters.

void fileMenu(Workspace& ws);

// Writes the project file under `name` (extension included), replacing an
// existing one whole.  A failure is shown on row 48 and gives false.
bool saveProject(Workspace& ws, const std::string& name);

// Reads and checks the whole file, then takes its classes and labels.  A
// missing, short or damaged file is refused on row 48, changing nothing,
// and gives false.  A file longer than this program's layout is loaded
// with a warning.
bool loadProject(Workspace& ws, const std::string& name);

}  // namespace morva
