// The listing row of one BASIC V2 program line (class "BASIC").
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "core/basic_text.h"
#include "core/program.h"
#include "render/row.h"

namespace morva {

// The row of the line at `address`: the link, the line number and the text
// with its keywords.  The keywords and numbers are spans of their own and
// the characters between them flow, so that a long line wraps as the
// screen writes it item by item.  A line that runs onto a second screen
// row may count as two rows of the page (row.extraRows).
void basicRow(const Program& program, int32_t address, Row& row);

}  // namespace morva
