// One walk over the listing rows of the whole program, as drawPage makes
// them on a page without an end: every export format is built on it.
#pragma once

#include <cstdint>
#include <functional>

#include "core/program.h"
#include "render/row.h"

namespace morva {

// What a walk makes of each row.
enum class RowText {
  kWhole,       // every row whole, its label record included
  kDataContent  // the text of every row but Asm rows, whose ends are
                // worked out without it; no label records
};

// Hands every row from startAddress up to the row that holds endAddress
// to visit, in order, with whether drawPage puts an empty row before it
// (a class change, a jump or return before it).
void walkListing(const Program& program, RowText text,
                 const std::function<void(const Row& row, bool separatorBefore)>& visit);

}  // namespace morva
