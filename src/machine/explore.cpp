#include "machine/explore.h"

#include <algorithm>
#include <memory>
#include <optional>

#include "machine/c64_machine.h"
#include "machine/keyboard.h"
#include "machine/run_check.h"
#include "machine/run_loop.h"

namespace morva {

namespace {

// A machine with its own memory and record: a fresh one, or a copy of one
// under way.
struct OwnMachine {
  std::vector<uint8_t> ram;
  RunRecord record;
  std::unique_ptr<C64Machine> m;

  // Its memory from `from` (nullptr: all zero); it stays where it is made,
  // as the machine points at its parts.
  explicit OwnMachine(const uint8_t* from) : ram(0x10000, 0) {
    if (from != nullptr) std::copy(from, from + 0x10000, ram.begin());
    record.seen.assign(0x10000, 0);
  }
  OwnMachine(const OwnMachine&) = delete;
  OwnMachine& operator=(const OwnMachine&) = delete;

  // Points the machine at this memory and record.
  void own(uint64_t budget, const RunOptions& options) {
    m->ram = ram.data();
    m->seen = record.seen.data();
    m->record = &record;
    m->bus.ram = ram.data();
    m->bus.seen = record.seen.data();
    m->bus.nextEvent = &m->nextEvent;
    m->bus.input = &m->input;
    m->budget = budget;
    m->check = RunCheck(options);
    m->nextEvent = 0;
  }
};

// The options of a path: the run's limits, without its observer, which
// hears the run the path branched from.
RunOptions pathOptions(const RunOptions& options) {
  RunOptions path = options;
  path.observer = nullptr;
  return path;
}

// Runs a copy of `at` from the departure for `cycles`.
ExploredPath runCopy(const C64Machine& at, const Departure& departure, uint64_t cycles, const RunOptions& options) {
  OwnMachine copy(at.ram);
  copy.m = std::make_unique<C64Machine>(at);
  const uint64_t begin = at.bus.clock;
  copy.own(begin + cycles, pathOptions(options));
  copy.m->cpu.pc = departure.pc;
  copy.m->cpu.s = static_cast<uint8_t>(copy.m->cpu.s + departure.pop);
  copy.m->rom.idling = false;
  runLoop(*copy.m, NoWatcher{});
  return {departure.from, departure.pc, copy.m->bus.clock - begin, std::move(copy.record.seen)};
}

// Sees every instruction start of the run and lets the departures there
// leave at the first arrival.
struct Brancher final : RegionWatcher {
  const C64Machine* machine = nullptr;
  std::vector<Departure> departures;            // by address
  std::vector<uint8_t> waiting = std::vector<uint8_t>(0x10000, 0);  // 1: departures at this address wait
  size_t left = 0;
  uint64_t pathCycles = 0;
  RunOptions options;
  std::vector<ExploredPath> paths;

  Brancher() {
    from = 0;
    to = 0;  // every instruction start is seen
  }
  bool enter(uint16_t pc, const WatchView& /*machine*/) override {
    if (waiting[pc] == 0) return false;
    waiting[pc] = 0;
    const auto here = std::equal_range(departures.begin(), departures.end(), pc, ByAddress{});
    for (auto d = here.first; d != here.second; ++d) {
      paths.push_back(runCopy(*machine, *d, pathCycles, options));
      --left;
    }
    return left == 0;
  }

  struct ByAddress {
    bool operator()(const Departure& d, uint16_t a) const { return d.at < a; }
    bool operator()(uint16_t a, const Departure& d) const { return a < d.at; }
  };
};

// A fresh machine as a run starts it.
void startFresh(OwnMachine& fresh, const RunProgram& program, uint16_t entry, const RunOptions& options,
                uint64_t budget) {
  fresh.m = std::make_unique<C64Machine>();
  fresh.m->input = options.input;
  fresh.own(budget, options);
  startC64(*fresh.m, program, entry);
}

}  // namespace

std::vector<ExploredPath> exploreDepartures(const RunProgram& program, uint16_t entry, const RunOptions& options,
                                            const std::vector<Departure>& departures, uint64_t pathCycles) {
  if (options.machine != MachineKind::kC64 || departures.empty()) return {};
  Brancher brancher;
  brancher.departures = departures;
  std::stable_sort(brancher.departures.begin(), brancher.departures.end(),
                   [](const Departure& a, const Departure& b) { return a.at < b.at; });
  for (const Departure& d : departures) brancher.waiting[d.at] = 1;
  brancher.left = departures.size();
  brancher.pathCycles = pathCycles;
  brancher.options = options;
  OwnMachine run(nullptr);
  startFresh(run, program, entry, options, options.cycles);
  brancher.machine = run.m.get();
  runLoop(*run.m, GivenWatcher{brancher});
  if (options.observer != nullptr) options.observer->runEnded();
  return std::move(brancher.paths);
}

std::vector<ExploredPath> exploreStarts(const RunProgram& program, uint16_t entry, const RunOptions& options,
                                        size_t most, uint64_t pathCycles) {
  std::vector<ExploredPath> paths;
  if (options.machine != MachineKind::kC64) return paths;
  const RunOptions path = pathOptions(options);
  for (const ExploredStart& start : kExploredStarts) {
    if (paths.size() >= most) break;
    OwnMachine run(nullptr);
    startFresh(run, program, entry, path, pathCycles);
    C64Machine& m = *run.m;
    m.bus.vic.phase = start.rasterLine * kCyclesPerLine;
    m.input.heldKey = start.key;
    m.input.heldPins = start.joystickPins;
    m.input.heldUntil = pathCycles;
    if (const std::optional<TypedKey> key = keyForPetscii(start.key); start.key != 0 && key) {
      // Pressed before the start: the KERNAL's scan saw it, so it waits in
      // the keyboard buffer and shows as the key held.
      run.ram[0x0277] = start.key;
      run.ram[0x00C6] = 1;
      run.ram[0x00CB] = keyCode(key->key);
      run.ram[0x00C5] = keyCode(key->key);
    }
    runLoop(m, NoWatcher{});
    paths.push_back({start.name, entry, m.bus.clock, std::move(run.record.seen)});
  }
  return paths;
}

}  // namespace morva
