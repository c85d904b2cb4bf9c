// The listing row of one BASIC V2 program line (class "BASIC").
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "core/workspace.h"
#include "render/page.h"

namespace morva {

// Keywords of Commodore BASIC V2 for the tokens $80 to $CB.
constexpr int kBasicTokenCount = 76;
extern const std::array<std::string_view, kBasicTokenCount> BasicTokenTable;

// Writes the line at `address` (link, line number, text with its keywords),
// ends the row and returns the address after it.  A line that runs onto a
// second screen row may add one to state.rowCount.
int32_t drawBasicRow(Workspace& ws, PageState& state, int32_t address);

}  // namespace morva
