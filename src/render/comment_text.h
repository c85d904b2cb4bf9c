// A user's comment as plain text, for files written beside the listing.
#pragma once

#include <string>

namespace morva {

// The comment as one line of plain text: control characters (and broken
// UTF-8 bytes) become "?".
std::string cleanComment(const std::string& comment);

}  // namespace morva
