// The emulated C64 as the run loop drives it: the processor, the memory map
// with its chips, the input, the ROM routines' own state, and the stops.
//
// Not built: the cycles the VIC takes from the processor.  A plan, in the
// order it would be built:
// - Bad lines.  On a raster line from $30 to $F7 whose low three bits
//   equal YSCROLL ($D011 bits 0-2) while DEN was set on line $30, the VIC
//   reads 40 character pointers in cycles 15-54 and pulls BA from cycle
//   12: the processor stops at its first read cycle from cycle 12 on (its
//   writes go on, up to three in a row) and goes on at cycle 55, so an
//   instruction in flight loses 40 to 43 cycles.  The VIC's catch-up knows
//   the raster cycle of any clock; the bus needs the cycle of each access,
//   which cpu.h's step has only per instruction (b.clock moves by the
//   table's cycles first).  The step would keep a per-access clock (the
//   I/O accesses already know theirs, c64_bus.cpp) and ask the VIC, at
//   each read, for the first cycle it may read in ("vicReadyAt(vic,
//   clock)"), adding the stall to the clock.  A write of $D011 that makes
//   or ends a bad line in the line itself is looked at in the write.
// - Sprite DMA.  Each sprite on in $D015 whose Y matches the line takes
//   two cycles (its three data bytes) at fixed cycles from 55 on (sprite 0
//   at 58-59 of the line before, on a PAL chip), BA falling three cycles
//   ahead; the same stall ask covers it, with a table of each sprite's
//   cycles.
// - The raster interrupt at its exact cycle: the compare already matches
//   at a line's first cycle (vicNextEvent), but event() takes vicIrq at
//   the next instruction's end whenever it fell; it would keep the cycle
//   the VIC's line fell (as Cia::lineSince) and take it by the same poll
//   as CIA 1's (polled(), one instruction later when it fell after the
//   poll), line 0's compare a cycle late as on the chip.
// The speed goals stay by catching the VIC up lazily: a run of accesses
// outside the bad lines' and the sprites' windows asks nothing, so the
// check is one compare of the clock with the next stolen window's start.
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
  // Notes a fall of NMI since the last look.
  void noteNmiFall();
  // An NMI fell in an interrupt sequence (BRK's, or an IRQ's) that just
  // ended, before it read its vector: the sequence is the NMI's.
  bool nmiSequence(bool sequenceEnded);
  bool romAt(uint16_t pc) const { return romVisible(bus, pc); }
  bool codeInRam(uint16_t pc) const { return C64Bus::isRam(bus.readKind[pc >> 8], pc); }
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
