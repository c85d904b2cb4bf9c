// Addresses waiting to be traced.
#pragma once

#include <cstdint>
#include <string>

#include "core/workspace.h"

namespace morva {

// Queues the address (0 to 65535) and names it prefix + hex4 unless it has a label.
void pushSpawn(Workspace& ws, int32_t address, const std::string& prefix);
int32_t popSpawn(Workspace& ws);
int32_t waitingSpawns(const Workspace& ws);
// The waiting address at position index (0 is the next to be popped);
// index must lie below waitingSpawns.
int32_t waitingAddressAt(const Workspace& ws, int32_t index);

}  // namespace morva
