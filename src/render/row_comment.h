// The user's comment at the end of a listing row.
#pragma once

#include <string>

namespace morva {

// Comments line up on this column when the row leaves room for it.
constexpr int kCommentColumn = 48;

// The comment as the row's end shows it, for a row whose text left the
// cursor on `column`: from column 48 (or one blank after the text when
// that reaches further) in `at`, "; " and the text in code page 437, cut
// with "..." where it would pass column 80, in `shown`.  False when not
// one character of it fits.
bool placeComment(const std::string& comment, int column, int& at, std::string& shown);

}  // namespace morva
