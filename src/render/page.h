// Drawing one page of the listing.
#pragma once

#include <cstdint>
#include <string>

#include "core/workspace.h"

namespace morva {

// Draws the page that starts at `top` out of sight, then shows it.  lineMap
// receives four characters per screen row used: hex4 of the row's address or
// "----" for a separator.  Leaves secondRowAddress, nextPageAddress,
// lastRowLength and displayPage in the workspace.
void drawPage(Workspace& ws, int32_t top, std::string& lineMap);

}  // namespace morva
