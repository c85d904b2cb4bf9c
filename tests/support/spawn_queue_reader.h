// Reading the spawn queue without taking from it, for tests.
#pragma once

#include <cstdint>
#include <vector>

#include "core/workspace.h"
#include "trace/spawn_queue.h"

namespace morva {

// The waiting addresses in queue order, left in the queue.
inline std::vector<int32_t> waitingAddresses(const Workspace& ws) {
  std::vector<int32_t> out;
  for (int32_t k = 0; k < waitingSpawns(ws); ++k) out.push_back(waitingAddressAt(ws, k));
  return out;
}

}  // namespace morva
