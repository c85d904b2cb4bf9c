/*
 * Tests that a run is stopped by its time limit, its observer or its budget, and that the clock is
 * asked only when needed. Each test runs the same endless loop under a fake clock that moves only
 * when asked, so elapsed times and the number of looks are exact, while cycle counts are checked
 * within a small margin.
 */
#include "machine/run_check.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <vector>

namespace morva {
namespace {

// A busy loop at $C000 that never ends by itself: inx / jmp $C000.
std::vector<uint8_t> busyLoop() {
  std::vector<uint8_t> memory(0x10000, 0);
  // The jump goes back to the inx and not to itself, so the run doesn't end as kLoopsOnItself.
  const uint8_t code[] = {0xE8, 0x4C, 0x00, 0xC0};
  std::copy(std::begin(code), std::end(code), memory.begin() + 0xC000);
  return memory;
}

// A clock that goes on by `stepMs` each time it is asked, and counts the asking.
struct FakeClock {
  int64_t stepMs = 0;
  int64_t nowMs = 0;
  int calls = 0;
  RunClock clock() {
    return [this] {
      ++calls;
      // Moves on before answering, so the first answer is already stepMs; RunCheck takes it as the
      // start, and only differences count.
      return nowMs += stepMs;
    };
  }
};

// Stops the run when it has heard `stopAt` times; keeps what it heard.
struct StoppingObserver final : RunObserver {
  int stopAt = 0;
  std::vector<RunProgress> heard;
  bool stopRun(const RunProgress& progress) override {
    heard.push_back(progress);
    // True at exactly one call; with stopAt left at 0 the observer never stops the run.
    return static_cast<int>(heard.size()) == stopAt;
  }
};

const MachineKind kMachines[] = {MachineKind::kRam, MachineKind::kC64};

TEST(RunCheck, TheTimeLimitStopsABusyLoopAtALookAtTheClock) {
  const std::vector<uint8_t> memory = busyLoop();
  for (const MachineKind machine : kMachines) {
    SCOPED_TRACE(machine == MachineKind::kRam ? "ram" : "c64");
    FakeClock fake{1000};
    RunOptions options;
    options.machine = machine;
    // Far beyond three looks, so the budget can't end the run before the limit does.
    options.cycles = 1'000'000'000'000;
    options.timeLimitMs = 2500;
    options.clock = fake.clock();
    const RunRecord record = runMachine({memory.data(), 0xC000, 0xC003, {}}, 0xC000, options);
    EXPECT_EQ(record.stop, StopReason::kTimeLimit);
    EXPECT_EQ(stopReasonText(record.stop), "time limit");
    // Asked at the start (0 ms) and at each look: 1000, 2000, 3000 ms, the last past the limit.
    EXPECT_EQ(fake.calls, 4);
    EXPECT_GE(record.cycles, 3 * kCheckCycles);
    // A look waits for the next instruction start and the following one is counted from there, so
    // the small delays add up over the three looks.
    EXPECT_LT(record.cycles, 3 * kCheckCycles + 100);
  }
}

TEST(RunCheck, ARunWithoutLimitOrObserverNeverAsksTheClock) {
  const std::vector<uint8_t> memory = busyLoop();
  for (const MachineKind machine : kMachines) {
    FakeClock fake{1000};
    RunOptions options;
    options.machine = machine;
    // Room for several looks, had the check been armed; a clock given in the options doesn't arm
    // it by itself.
    options.cycles = 10 * kCheckCycles;
    options.clock = fake.clock();
    const RunRecord record = runMachine({memory.data(), 0xC000, 0xC003, {}}, 0xC000, options);
    EXPECT_EQ(record.stop, StopReason::kBudgetSpent);
    EXPECT_EQ(fake.calls, 0);
  }
}

TEST(RunCheck, TheBudgetComesFirstWhenItEndsBeforeTheLimit) {
  const std::vector<uint8_t> memory = busyLoop();
  FakeClock fake{1000};
  RunOptions options;
  options.machine = MachineKind::kRam;
  // The 7 cycles leave room for the second look before the budget ends; the event after it finds
  // the budget spent and stops without asking the clock.
  options.cycles = 2 * kCheckCycles + 7;
  options.timeLimitMs = 60'000;
  options.clock = fake.clock();
  const RunRecord record = runMachine({memory.data(), 0xC000, 0xC003, {}}, 0xC000, options);
  EXPECT_EQ(record.stop, StopReason::kBudgetSpent);
  EXPECT_GE(record.cycles, options.cycles);
  EXPECT_EQ(fake.calls, 3);  // the start and two looks
}

TEST(RunCheck, TheObserverHearsTheProgressAndMayStopTheRun) {
  const std::vector<uint8_t> memory = busyLoop();
  for (const MachineKind machine : kMachines) {
    SCOPED_TRACE(machine == MachineKind::kRam ? "ram" : "c64");
    FakeClock fake{250};
    StoppingObserver observer;
    observer.stopAt = 3;
    RunOptions options;
    options.machine = machine;
    options.cycles = 1'000'000'000'000;
    options.clock = fake.clock();
    options.observer = &observer;
    const RunRecord record = runMachine({memory.data(), 0xC000, 0xC003, {}}, 0xC000, options);
    EXPECT_EQ(record.stop, StopReason::kStopped);
    EXPECT_EQ(stopReasonText(record.stop), "stopped by the user");
    ASSERT_EQ(observer.heard.size(), 3u);
    for (size_t k = 0; k < observer.heard.size(); ++k) {
      EXPECT_GE(observer.heard[k].cycles, (k + 1) * kCheckCycles);
      EXPECT_LT(observer.heard[k].cycles, (k + 1) * kCheckCycles + 100);
      // The clock reads 250 at the start, then 500, 750 and 1000 at the looks, which makes 250,
      // 500 and 750 elapsed.
      EXPECT_EQ(observer.heard[k].elapsedMs, 250 * static_cast<int64_t>(k + 1));
    }
    // No instruction runs between the observer's answer and the stop, so both clocks agree
    // exactly.
    EXPECT_EQ(record.cycles, observer.heard.back().cycles);
  }
}

}  // namespace
}  // namespace morva
