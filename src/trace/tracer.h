// Follows the code flow from the queued spawns and marks code as class 2.
#pragma once

#include <cstdint>

#include "core/workspace.h"

namespace morva {

struct TraceCounters {
  int32_t bytesDiscovered = 0;
  int32_t indeterminants = 0;
  int32_t externalJumps = 0;
  int32_t brksEncountered = 0;
  int32_t lostTrails = 0;
};

// Runs until the queue is empty, shows the summary and waits for a key.
// Esc during the run stops the program ("STOP").  Returns the counters.
TraceCounters runTracer(Workspace& ws);

}  // namespace morva
