// The editable answer of a row-48 prompt: the cursor moves within the
// answer, and Esc is told apart from an empty answer.
#pragma once

#include <string>

#include "core/workspace.h"

namespace morva {

// Writes the prompt on row 48 and lets the user edit `answer` (UTF-8),
// which starts as given with the cursor after its end: typed characters go
// in at the cursor; left, right, home and end move it; Backspace removes
// the character before it, Delete the one under it.  A long answer scrolls
// sideways.  Enter gives true with the answer as typed; Esc gives false and
// leaves `answer` as it was.
bool editAnswer(Workspace& ws, const std::string& prompt, std::string& answer);

// The text without its leading and trailing blanks.
std::string trimBlanks(const std::string& text);

}  // namespace morva
