// The run's look at the wall clock and at its observer: made now and then
// at the run loop's events, never at an instruction, so that a run without
// a time limit or an observer pays nothing and one with them next to nothing.
#pragma once

#include <cstdint>

#include "machine/run.h"

namespace morva {

// How many cycles of the machine pass between two looks at the clock: about
// a millisecond of the machine's own running on this computer.
constexpr uint64_t kCheckCycles = uint64_t{1} << 20;

// The time in milliseconds on the computer's steady clock.
int64_t steadyMilliseconds();

class RunCheck {
 public:
  RunCheck() = default;
  explicit RunCheck(const RunOptions& options);

  // The machine's clock at the next look; never when the run has neither a
  // time limit nor an observer.
  uint64_t next = kNever;

  // The look at `cycles`: true when the run stops there, for `reason` (the
  // time limit, or its observer asked).
  bool stops(uint64_t cycles, StopReason& reason);

  static constexpr uint64_t kNever = UINT64_MAX;

 private:
  RunClock clock_;
  int64_t startMs_ = 0;
  int64_t timeLimitMs_ = 0;
  RunObserver* observer_ = nullptr;
};

}  // namespace morva
