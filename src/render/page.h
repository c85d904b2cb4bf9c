// Drawing one page of the listing.
#pragma once

#include <cstdint>

#include "core/workspace.h"
#include "render/line_map.h"
#include "render/row.h"

namespace morva {

// Screen rows 1 to 48 hold the listing; a page counts at most 47 rows.
constexpr int kListingLastRow = 48;
constexpr int kPageRowCount = 47;

// What drawing a page found.
struct PageFound {
  LineMap lineMap;  // one entry per screen row used (see line_map.h)
  // Where the page's second row starts; the top itself when the first row
  // already runs past the end of the program.
  int32_t secondRowAddress = 0;
  // Where the next page starts; the top itself when the page reaches the
  // end of the program.
  int32_t nextPageAddress = 0;
  // When the page reaches the end: the bytes of its last row, counted to
  // the address after it (which may lie past the end).  0 otherwise.
  int32_t lastRowLength = 0;
};

// Draws the page that starts at `top` out of sight, then shows it: each
// row made by the format of its class (render/row.h) and painted.  Leaves
// displayPage in the workspace.
PageFound drawPage(Workspace& ws, int32_t top);

// The frame of a row: the address (colour 15 when highlighted, else 7),
// ": ", the label's name if the address has one, and the cursor on column
// 23 in colour 7, where the content begins.
void writeRowStart(Workspace& ws, int32_t address, bool highlighted);
// The same with the address's label record already looked up (-1: none).
void writeRowStart(Workspace& ws, int32_t address, bool highlighted, int32_t label);

// Paints a row from the cursor, which stands on column 1 of its first
// screen row: the frame, the content, the comment and the end of the row;
// nothing of it goes below the listing rows.  The cursor ends on column 1
// of the next row.
void paintRow(Workspace& ws, const Row& row, bool highlighted);

// Writes the spans one after the other from the cursor on.
void writeSpans(Console& con, const SpanText& text);

}  // namespace morva
