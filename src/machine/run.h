// Running a program on the emulated machine: a run is a value, made from
// the program and one entry point, stepped to a stop, leaving its record.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "core/crt.h"
#include "machine/byte_origins.h"
#include "machine/cpu.h"
#include "machine/input.h"
#include "machine/run_record.h"

namespace morva {

enum class MachineKind : uint8_t {
  kC64,  // the C64 after SYS: banking, I/O chips, ROM routines by name
  kRam,  // every address plain RAM, no ROM, no I/O, no interrupt source
};

// The default budget: about 20 seconds of a PAL C64.
constexpr uint64_t kDefaultRunCycles = 20'000'000;

// Tells the time in milliseconds, on a clock that never goes back.
using RunClock = std::function<int64_t()>;

// How far a run has come, as its observer hears it.
struct RunProgress {
  uint64_t cycles = 0;    // the machine's clock
  int64_t elapsedMs = 0;  // wall-clock time since the run began
};

// Hears of a long run's progress about once a millisecond of it (at the
// run loop's events, every kCheckCycles cycles or so), and may stop it
// there (StopReason::kStopped): the user's Esc, a line on a terminal.
struct RunObserver {
  virtual bool stopRun(const RunProgress& progress) = 0;
  // The run is over (told whether or not it was long enough to be heard of).
  virtual void runEnded() {}

 protected:
  ~RunObserver() = default;
};

struct RunOptions {
  MachineKind machine = MachineKind::kC64;
  uint64_t cycles = kDefaultRunCycles;
  InputSchedule input = defaultInput();  // the keys pressed, one a second (C64 only)
  int64_t timeLimitMs = 0;            // the longest the run may take on the wall clock (StopReason::kTimeLimit); 0: no limit
  RunClock clock;                     // tells the time for the limit and the observer; empty: the steady clock
  RunObserver* observer = nullptr;    // hears of the progress, may stop the run
  ByteOrigins* origins = nullptr;     // follows where the bytes came from; none: no cost
};

// What the machine loads: the 64 KiB image with the program at start to
// end (inclusive).  The RAM machine takes the whole image; the C64 only the
// program, into the memory as the KERNAL leaves it.
struct RunProgram {
  const uint8_t* memory = nullptr;  // 64 KiB
  int32_t start = 0;
  int32_t end = -1;
  std::string diskImage;  // the disk or tape image's bytes when the program came from one: LOAD reads it
  int imageEntry = -1;    // the program's place in the image's directory: a tape reads on from the next
  // The cartridge the program is a chip of: the C64 starts with it plugged
  // in, as after switching on (a type cartridgeRunProblem refuses is left out).
  const Cartridge* cartridge = nullptr;
};

// The machine as a watcher sees it at an instruction start.
struct WatchView {
  const Cpu& cpu;
  uint64_t cycles;
  const uint8_t* ram;  // 64 KiB
  uint8_t* seen;       // the record's flags, which the watcher may clear
  bool codeInRam = true;  // the instruction is fetched from RAM, not from a cartridge's ROM
};

// Sees every instruction start that falls outside [from, to), and inside
// it those whose address has one of the record's flags in `alsoFlagged`
// (kSeenWritten: code written since the flag was last cleared); it may move
// the region, and ask the run to stop (StopReason::kWatched).  A run without
// a watcher pays nothing for the hook.
struct RegionWatcher {
  uint32_t from = 0;
  uint32_t to = 0x10000;
  uint8_t alsoFlagged = 0;
  virtual bool enter(uint16_t pc, const WatchView& machine) = 0;

 protected:
  ~RegionWatcher() = default;
};

RunRecord runMachine(const RunProgram& program, uint16_t entry, const RunOptions& options,
                     RegionWatcher* watcher = nullptr);

// Where and why a run stopped: "N cycles, stopped at $XXXX: REASON".
std::string runStopText(const RunRecord& record);
// The first line of a run's report: "run: " and that text.
std::string runStopLine(const RunRecord& record);

}  // namespace morva
