// Follows the code flow from the queued spawns and marks code as class 2.
#pragma once

#include <cstdint>
#include <optional>

#include "core/workspace.h"

namespace morva {

struct TraceCounters {
  int32_t bytesDiscovered = 0;
  int32_t indeterminants = 0;
  int32_t externalJumps = 0;
  int32_t brksEncountered = 0;
  int32_t lostTrails = 0;
  // Set when Esc stopped the trace: the run ends with "STOP".
  std::optional<RunStop> stop;
};

// What one trail step did.
enum class StepOutcome {
  kContinued,       // an instruction was decoded and the trail goes on
  kEnded,           // an instruction was decoded (or refused) and the trail ends there
  kOutsideRange,    // pc lies outside the loaded program: an external jump
  kAlreadyVisited,  // the byte at pc is already code
};

// Carries out one trail step at pc without touching the screen: marks the
// instruction as code, queues branch, jump and call targets, updates the
// counters and moves pc on.  runTracer draws its status block around it.
StepOutcome traceStep(Workspace& ws, TraceCounters& counters, int32_t& pc);

// The same trace without status block, summary or key poll, for a run
// without a screen: every trail until the queue is empty.
TraceCounters traceQuietly(Workspace& ws);

// Runs until the queue is empty, shows the summary and waits for a key.
// Returns the counters.  Esc during the run ends the trace at once with
// "STOP" on the screen, the rest of the queue left as it is, and the
// counters' stop set; the caller then ends the run with it.
TraceCounters runTracer(Workspace& ws);

}  // namespace morva
