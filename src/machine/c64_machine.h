// The emulated C64 as the run loop drives it: the processor, the memory map
// with its chips, the input, the ROM routines' own state, and the stops.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/d64.h"
#include "machine/c64_bus.h"
#include "machine/cpu.h"
#include "machine/input.h"
#include "machine/rom_calls.h"
#include "machine/run.h"
#include "machine/run_check.h"

namespace morva {

struct C64Machine {
  Cpu cpu;
  C64Bus bus;
  uint64_t nextEvent = 0;
  uint64_t budget = 0;
  RunCheck check;  // the time limit and the observer
  uint8_t* ram = nullptr;
  uint8_t* seen = nullptr;
  RunRecord* record = nullptr;

  InputSchedule input;
  uint32_t nmiPulls = 0;   // NMI is taken on the line's fall, once: the falls seen
  bool nmiFell = false;    // a fall not yet taken, at nmiFellAt
  uint64_t nmiFellAt = 0;
  bool oldMaskPolled = false;  // the last instruction was CLI, SEI or PLP: cpu.maskBefore counts

  RomState rom;  // what the ROM routines keep between calls
  CartridgeSlot cartridge;  // the bus's cartridge when one is plugged in

  // The short loop whose closing branch was taken last, and the last one
  // found not to be a waiting loop (loopBack).
  uint16_t loopSeen = 0;
  int32_t notWaiting = -1;

  // The run loop's board interface (run_loop.h).
  bool event();
  bool romAt(uint16_t pc) const { return romVisible(bus, pc); }
  bool romCall();
  void maskChanged() { nextEvent = 0; }
  void maskLate() {
    oldMaskPolled = true;
    nextEvent = 0;
  }
  bool selfLoop(uint16_t pc);
  void loopBack(uint16_t pc);
  void stop(StopReason reason, uint16_t pc) {
    record->stop = reason;
    record->stopAddress = pc;
  }

  // Lets the clock run to the next event, as a processor waiting in a loop
  // of `period` cycles does (the loop's instructions are not counted).
  void waitForEvent(uint64_t period);
  // True when an interrupt may still come: one pending or due to a chip.
  bool interruptCanCome() const;
};

// The machine as after SYS typed on a PAL C64 switched on and a LOAD of the
// program: the KERNAL's and BASIC's RAM, the chips as the KERNAL leaves
// them, interrupts enabled, and on the stack SYS's return into BASIC.
//
// With a cartridge the machine is the C64 just switched on with it plugged
// in, bank 0 showing, at the point where the KERNAL's reset ($FCE2) jumps
// into the cartridge.  With "CBM80" in the KERNAL's form at $8004 that is
// the jump through the cold start vector: the KERNAL has set the stack
// pointer to $FF, interrupts off and decimal mode off, and compared the
// mark (A = $C3, X = 0, Y = 0, Z and C set), and nothing else: RAM as at
// power-on (zero), the processor port all inputs (its pull-ups show BASIC,
// the KERNAL and the I/O chips), the VIC and the CIAs as after their reset
// (no timer running, no interrupt enabled), no vectors set.  Without it the
// KERNAL sets the C64 up first (RAM, vectors, I/O, screen, as for SYS, but
// with no program in RAM and nothing on the stack, interrupts on) and goes
// on through BASIC's cold start vector, which a 16 KiB cartridge's ROMH
// holds.  Either way the run starts at `entry` (the cold start vector is
// the cartridge's first entry point).
void startC64(C64Machine& m, const RunProgram& program, uint16_t entry);

}  // namespace morva
