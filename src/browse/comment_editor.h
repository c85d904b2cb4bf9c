// Key ";": the comment of the page's first row.
#pragma once

#include "core/workspace.h"

namespace morva {

struct BrowserState;

// Asks "Comment: " on row 48 with the current comment to edit.  Enter takes
// the answer (without leading and trailing blanks; an empty one removes the
// comment), Esc leaves the comment as it was.
void editComment(Workspace& ws, const BrowserState& state);

}  // namespace morva
