/*
 * Decides at intervals of the machine's clock whether the time limit or the observer ends a run.
 */
#include "machine/run_check.h"

#include <chrono>

namespace morva {

int64_t steadyMilliseconds() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

RunCheck::RunCheck(const RunOptions& options)
    : clock_(options.clock ? options.clock : RunClock(steadyMilliseconds)),
      timeLimitMs_(options.timeLimitMs),
      observer_(options.observer) {
  if (timeLimitMs_ <= 0 && observer_ == nullptr) return;
  startMs_ = clock_();
  next = kCheckCycles;
}

bool RunCheck::stops(uint64_t cycles, StopReason& reason) {
  // Counted from the actual clock, not from the time the look was due: one due at 1048576 but made
  // at 1048579 puts the next at 2097155.
  next = cycles + kCheckCycles;
  const int64_t elapsedMs = clock_() - startMs_;
  if (timeLimitMs_ > 0 && elapsedMs >= timeLimitMs_) {
    reason = StopReason::kTimeLimit;
    return true;
  }
  if (observer_ != nullptr && observer_->stopRun(RunProgress{cycles, elapsedMs})) {
    reason = StopReason::kStopped;
    return true;
  }
  return false;
}

}  // namespace morva
