// Key "i": labels from an assembler's or an emulator's label file.
#pragma once

#include "core/workspace.h"

namespace morva {

// Asks "Import labels from: " on row 48 for a file name (taken as typed;
// an empty answer changes nothing), imports the file into the label table
// and tells on row 48 how many labels came in, or why the file was refused.
void importLabelsPrompt(Workspace& ws);

}  // namespace morva
