// The project file: the classes and labels of the work, saved and loaded.
#pragma once

#include <string>

#include "core/workspace.h"
#include "project/saved_state.h"

namespace morva {

// The project file: the class byte of every address of the loaded range,
// the label count (signed 32-bit, little-endian), then records 0 to count,
// each a signed 32-bit little-endian address and the 16 name characters.

// The bytes of a project file holding the state.
std::string encodeProject(const SavedState& state);

// The largest project file for a program of `length` bytes: the classes,
// the count and all kLabelRecords records.
size_t largestProject(size_t length);

// Reads a project file's bytes for a program of `length` bytes into state.
// Returns the reason it refuses them ("too short for this program", "label
// count N is out of range", "labels out of order"), or "" when it takes
// them; then `longer` tells whether bytes follow the last record.
std::string decodeProject(const std::string& bytes, size_t length, SavedState& state, bool& longer);

// Reads and checks the whole file `name` (extension included), then takes
// its classes and labels.  A missing, short or damaged file, or one larger
// than largestProject (which is never read), is refused, changing nothing:
// false with the refusal in `message` (the name as given).  A file longer
// than the layout its label count gives is loaded with a warning in
// `message`; else the message is empty.
bool loadProject(Workspace& ws, const std::string& name, std::string& message);

}  // namespace morva
