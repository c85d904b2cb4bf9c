// The user's comment at the end of a listing row.
#pragma once

#include <cstdint>

#include "core/workspace.h"

namespace morva {

// Comments line up on this column when the row leaves room for it.
constexpr int kCommentColumn = 48;

// Writes the comment of `address`, if there is one, after the row's text:
// from column 48 (or one blank after the text when that reaches further),
// "; " and the text in the comment colour, cut with "..." where it would pass column
// 80.  The row is not ended; a comment that fills column 80 leaves the
// cursor on column 1 of the next row.  Colour 7 afterwards.
void writeRowComment(Workspace& ws, int32_t address);

// Ends the row whose content has been written, with the comment of
// `address` after it, as every row format ends its row: the row takes as
// many screen rows as it would without a comment.  After a text that filled
// column 80 (a long BASIC line), the comment stands on the empty row that
// follows it.
void endRowWithComment(Workspace& ws, int32_t address);

}  // namespace morva
