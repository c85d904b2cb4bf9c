// A user's comment at the end of a listing row.
#pragma once

#include <string>

namespace morva {

// The comment as it follows a row whose text is `rowWidth` columns wide:
// a blank, "; " and the comment (UTF-8), cut with "…" so that the row stays
// within 80 columns; control characters show as "?".  Empty when the
// comment is empty or fewer than four columns are left.
std::string fitComment(int rowWidth, const std::string& comment);

// The comment as one line of plain text: control characters (and broken
// UTF-8 bytes) become "?".
std::string cleanComment(const std::string& comment);

}  // namespace morva
