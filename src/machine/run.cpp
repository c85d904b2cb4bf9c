/*
 * Runs a 6502 program from one entry point and hands back the record of how it went. runMachine
 * sizes the record's flags, then picks either a plain 64 KiB RAM board or the C64. Both go through
 * runWatched into the shared loop, and the board writes the stop into the record as it happens.
 * The cycle count and the memory are added only after the loop has returned, and for the C64 the
 * ROM call counts and the screen as well.
 */
#include "machine/run.h"

#include <algorithm>
#include <memory>

#include "text/hex.h"
#include "machine/c64_machine.h"
#include "machine/ram_bus.h"
#include "machine/rom_calls.h"
#include "machine/run_check.h"
#include "machine/run_loop.h"
#include "machine/screen.h"

namespace morva {

namespace {

// Indexed by the numeric value of StopReason, so the order must follow the enum's, and a new
// reason needs its text at the matching place.
constexpr std::string_view kStopReasonTexts[] = {"budget spent", "loops on itself", "jammed",
                                                 "returned to BASIC", "BRK", "stopped by the watcher",
                                                 "time limit", "stopped by the user"};

// The plain 6502: only the budget, a loop on itself, JAM and the run's
// check end its run.
struct RamBoard {
  Cpu cpu;
  RamBus bus;
  uint64_t nextEvent;  // the budget or the next check: nothing else happens at a time of its own
  uint8_t* ram;
  uint8_t* seen;
  RunRecord& record;
  uint64_t budget;
  RunCheck check;

  // The budget is tested first: when both fall due together the run ends as kBudgetSpent and the
  // clock is not asked. check.stops sets the reason only when it returns true.
  bool event() {
    StopReason reason = StopReason::kBudgetSpent;
    if (bus.clock >= budget || check.stops(bus.clock, reason)) {
      stop(reason, cpu.pc);
      return true;
    }
    // The look has just moved check.next on, so the earlier of the two times has to be chosen
    // again.
    nextEvent = std::min(budget, check.next);
    return false;
  }
  // As this is false at every address, the loop never gets to romCall on this board.
  static bool romAt(uint16_t) { return false; }
  static bool codeInRam(uint16_t) { return true; }
  static bool romCall() { return false; }
  static void maskChanged() {}
  static void maskLate() {}
  static void loopBack(uint16_t) {}  // nothing to wait for: every step runs
  bool selfLoop(uint16_t pc) {
    stop(StopReason::kLoopsOnItself, pc);  // no interrupt can ever come
    return true;
  }
  void stop(StopReason reason, uint16_t pc) {
    record.stop = reason;
    record.stopAddress = pc;
  }
};

template <class Board>
void runWatched(Board& board, RegionWatcher* watcher, ByteOrigins* origins) {
  // The choice is made once, outside the loop: each combination gets its own instance of runLoop,
  // with the hooks it lacks compiled out.
  if (origins != nullptr) {
    if (watcher == nullptr) return runLoop(board, TrackingWatcher<NoWatcher>{{}, *origins});
    return runLoop(board, TrackingWatcher<GivenWatcher>{{*watcher}, *origins});
  }
  if (watcher == nullptr) return runLoop(board, NoWatcher{});
  runLoop(board, GivenWatcher{*watcher});
}

void runRam(const RunProgram& program, uint16_t entry, const RunOptions& options, RegionWatcher* watcher,
            RunRecord& record) {
  // The run works on a copy, so the caller's image stays as it was. All 64 KiB are read, whatever
  // the program's start and end.
  std::vector<uint8_t> ram(program.memory, program.memory + 0x10000);
  const RunCheck check(options);
  RamBoard board{Cpu{}, RamBus{ram.data(), record.seen.data()}, std::min(options.cycles, check.next), ram.data(),
                 record.seen.data(), record, options.cycles, check};
  // As after a reset: the stack pointer three below the top, I set.
  board.cpu.pc = entry;
  board.cpu.s = 0xFD;
  runWatched(board, watcher, options.origins);
  record.cycles = board.bus.clock;
  // The board points into this buffer, so it is moved out only once the loop is done.
  record.memory = std::move(ram);
}

void runC64(const RunProgram& program, uint16_t entry, const RunOptions& options, RegionWatcher* watcher,
            RunRecord& record) {
  std::vector<uint8_t> ram(0x10000, 0);
  auto m = std::make_unique<C64Machine>();
  m->ram = ram.data();
  m->seen = record.seen.data();
  m->record = &record;
  m->budget = options.cycles;
  m->check = RunCheck(options);
  m->input = options.input;
  startC64(*m, program, entry);
  runWatched(*m, watcher, options.origins);
  record.cycles = m->bus.clock;
  // callOrder holds indexes into romCalls(), and callCounts uses the same ones. With 3 calls
  // through one address and 2 through another of the same name, the record gets one entry of 5,
  // under the address that comes first in callOrder.
  for (const uint16_t entryIndex : m->rom.callOrder) {
    // A routine named at two addresses (the jump table's and its own) counts once.
    const RomCall& call = romCalls()[entryIndex];
    const auto same = std::find_if(record.romCalls.begin(), record.romCalls.end(),
                                   [&](const RomCallCount& c) { return c.name == call.name; });
    if (same != record.romCalls.end()) {
      same->count += m->rom.callCounts[entryIndex];
    } else {
      record.romCalls.push_back({call.address, call.name, m->rom.callCounts[entryIndex]});
    }
  }
  const ShownScreen shown = shownScreen(m->bus);
  // The rows are read before the move below, which leaves ram empty.
  record.screen = screenRowsAt(ram.data(), shown.matrix, shown.set);
  record.memory = std::move(ram);
}

}  // namespace

std::string_view stopReasonText(StopReason reason) { return kStopReasonTexts[static_cast<size_t>(reason)]; }

std::string runStopText(const RunRecord& record) {
  // Built by appending: GCC 12 warns wrongly about "literal" + std::string.
  std::string text = std::to_string(record.cycles);
  text.append(" cycles, stopped at $").append(hex4(record.stopAddress));
  return text.append(": ").append(stopReasonText(record.stop));
}

std::string runStopLine(const RunRecord& record) { return std::string("run: ").append(runStopText(record)); }

RunRecord runMachine(const RunProgram& program, uint16_t entry, const RunOptions& options, RegionWatcher* watcher) {
  RunRecord record;
  // Must come before either machine is set up: both keep a raw pointer to these 65536 flags.
  record.seen.assign(0x10000, 0);
  if (options.machine == MachineKind::kRam) {
    runRam(program, entry, options, watcher, record);
  } else {
    runC64(program, entry, options, watcher, record);
  }
  if (options.observer != nullptr) options.observer->runEnded();
  return record;
}

}  // namespace morva
