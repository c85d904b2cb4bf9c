// Key "x": the list of the instructions that name an address.
#pragma once

#include <cstdint>
#include <string>

#include "core/workspace.h"

namespace morva {

struct BrowserState;

// The address of an answer to "References to: ": "$" and four hex digits
// (the last four characters count), any label name, or nothing for the
// page's first row; any address from $0000 to $FFFF.  -1 after a refusal,
// which is shown on row 48.
int32_t referenceTarget(Workspace& ws, const std::string& answer, int32_t top);

// Asks "References to: " and lists the references to the address on rows
// 1 to 47, one per row with its kind, a highlighted cursor on the first.
// Up, down, page up and page down move the cursor; Enter jumps to its
// instruction, Esc returns to the page as it was.  With none, row 48 says
// "No references to" the address.
void showReferences(Workspace& ws, BrowserState& state);

}  // namespace morva
