// Entry points: where machine code of the program starts.
#pragma once

#include <cstdint>

#include "core/workspace.h"

namespace morva {

// Queues the address and names it "Entry" + hex2(index).  An address outside
// 0 to 65535 is refused with a message naming `typed` (what the user typed or
// the file held); returns false then.
bool addEntryPoint(Workspace& ws, int32_t address, const std::string& typed = std::string());
void selectEntries(Workspace& ws);

}  // namespace morva
