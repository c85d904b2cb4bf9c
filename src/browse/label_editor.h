// Key "l": create, rename, move and delete labels.
#pragma once

#include <cstdint>

#include "core/workspace.h"

namespace morva {

void editLabels(Workspace& ws);

// Gives label `index` a new address and moves its record to the place that
// keeps the table sorted.  Refused (false) when another label already
// stands at that address or the address lies outside 0 to 65535.
bool moveLabel(LabelTable& table, int32_t index, int32_t address);

}  // namespace morva
