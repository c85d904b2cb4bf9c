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

// For a cartridge's chip at $8000 with the KERNAL's mark "CBM80" at $8004:
// adds its cold start and its warm start vector as entry points, in that
// order (the warm start only where it differs), the cold start first as the
// KERNAL's reset starts the cartridge there; false for any
// other program (then nothing is added).
bool addCartridgeEntries(Workspace& ws);

}  // namespace morva
