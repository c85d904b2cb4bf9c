// The listing as plain text: the rows drawPage draws, on one page without
// an end, as UTF-8.
#pragma once

#include <string>

#include "core/program.h"

namespace morva {

// One line per screen row (separator rows included, a long BASIC line on
// as many lines as on screen), trailing blanks removed, code page 437
// glyphs as the terminal shows them; the user's comments at the end of
// their Asm rows; // its rows inside a region that runs elsewhere show their run address,
// after a line that names the region: "Region 081C-083B runs at C000:".
std::string textListing(const Program& program);

// That line, with its line break.
std::string regionLine(const Region& region);

}  // namespace morva
