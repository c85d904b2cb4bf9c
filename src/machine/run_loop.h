// The run loop shared by every machine: one instruction after the other,
// with the machine's own work (events, ROM calls, stops) around them.
#pragma once

#include <cstdint>

#include "machine/byte_origins.h"
#include "machine/cpu.h"
#include "machine/run.h"

namespace morva {

// A loop that watches nothing: no cost at any instruction.
struct NoWatcher {
  static constexpr bool kActive = false;
  static constexpr bool kTracks = false;
};

// The watcher the run was given, behind the loop's interface.
struct GivenWatcher {
  static constexpr bool kActive = true;
  static constexpr bool kTracks = false;
  RegionWatcher& watcher;
};

// Either of them, and the origins of the bytes followed at every instruction.
template <class Inner>
struct TrackingWatcher : Inner {
  static constexpr bool kTracks = true;
  ByteOrigins& origins;
};

// A board is the machine around the processor:
//   Cpu cpu; Bus bus; uint64_t nextEvent  (the loop calls event() once the
//     clock reaches nextEvent)
//   uint8_t* seen                          the record's flags
//   bool event()                           the budget, the chips' events,
//                                          interrupts; true: stop
//   bool romAt(uint16_t pc), bool romCall()  a ROM routine carried out; true: stop
//   bool codeInRam(uint16_t pc)            the instruction is fetched from RAM
//                                          (not from a cartridge's ROM above it)
//   void maskChanged()                     I may have been cleared (RTI)
//   void maskLate()                        CLI, SEI or PLP: the poll at their
//                                          end sees cpu.maskBefore
//   bool selfLoop(uint16_t pc)             true: stop
//   void loopBack(uint16_t pc)             the branch at pc went back a little
//   void stop(StopReason, uint16_t pc)
template <class Board, class Watcher>
void runLoop(Board& board, Watcher watcher) {
  Cpu& c = board.cpu;
  for (;;) {
    if (board.bus.clock >= board.nextEvent && board.event()) return;
    const uint16_t pc = c.pc;
    if (board.romAt(pc)) {
      if constexpr (Watcher::kTracks) watcher.origins.romCall(c);
      if (board.romCall()) return;
      continue;
    }
    if constexpr (Watcher::kActive) {
      RegionWatcher& w = watcher.watcher;
      if (pc < w.from || pc >= w.to || ((board.seen[pc] & w.alsoFlagged) != 0 && board.codeInRam(pc))) {
        const WatchView view{c, board.bus.clock, board.ram, board.seen, board.codeInRam(pc)};
        if (w.enter(pc, view)) return board.stop(StopReason::kWatched, pc);
      }
    }
    if constexpr (Watcher::kTracks) watcher.origins.before(c, board.ram);
    // A write below a cartridge's ROM reaches the RAM, not the code fetched.
    uint8_t& seen = board.seen[pc];
    const uint8_t written = (seen & kSeenWritten) != 0 && board.codeInRam(pc) ? kSeenWrittenBeforeExecuted : 0;
    seen = static_cast<uint8_t>(seen | kSeenExecuted | written);
    switch (step(c, board.bus)) {
      case StepResult::kGoOn:
        break;
      case StepResult::kMaskChanged:
        board.maskChanged();
        break;
      case StepResult::kMaskLate:
        board.maskLate();
        break;
      case StepResult::kSelfLoop:
        if (board.selfLoop(pc)) return;
        break;
      case StepResult::kLoopBack:
        board.loopBack(pc);
        break;
      case StepResult::kJammed:
        return board.stop(StopReason::kJammed, pc);
    }
  }
}

}  // namespace morva
