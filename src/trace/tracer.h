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
// counters and moves pc on.  runTrace tells its observer around it.
StepOutcome traceStep(Workspace& ws, TraceCounters& counters, int32_t& pc);

// The same trace without status block, summary or key poll, for a run
// without a screen: every trail until the queue is empty.
TraceCounters traceQuietly(Workspace& ws);

// What a trace shows while it runs (the browser's status block at every
// verbosity): told before and after every trail step and once at the end.
class TraceObserver {
 public:
  virtual ~TraceObserver() = default;
  // Before the step at pc, with the counters as they stand.
  virtual void beforeStep(Workspace& ws, const TraceCounters& counters, int32_t pc) = 0;
  // After it; true asks the trace to stop there (Esc).
  virtual bool afterStep(Workspace& ws, StepOutcome outcome) = 0;
  // The queue is empty: the trace is done.
  virtual void finished(Workspace& ws, const TraceCounters& counters) = 0;
};

// Traces until the queue is empty, telling the observer.  When it asks to
// stop, the trace ends at once, the rest of the queue left as it is and
// the counters' stop set to "STOP" (kExitTraceStopped); the caller then
// ends the run with it.
TraceCounters runTrace(Workspace& ws, TraceObserver& observer);

}  // namespace morva
