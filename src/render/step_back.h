// Where the listing row before an address starts.
#pragma once

#include <cstdint>

#include "core/workspace.h"

namespace morva {

int32_t stepBack(const Workspace& ws, int32_t address);

}  // namespace morva
