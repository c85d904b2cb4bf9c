// The ROM routines the machine carries out for a program, by name: the
// KERNAL's jump table and the routines behind it, the screen editor's
// entries programs call, the interrupt paths, and the ways back into
// BASIC.  No ROM code runs: executing an address of a visible ROM looks it
// up here, and an address the table lacks returns at once, as RTS would.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace morva {

struct C64Machine;

enum class RomRoutine : uint8_t {
  kThroughVector,  // a jump-table entry that goes on through its RAM vector
  kChrout, kChrin, kGetin, kScnkey, kPlot, kScreen, kSetlfs, kSetnam, kOpen, kClose, kChkin,
  kChkout, kClrchn, kClall, kReadst, kLoadEntry, kLoad, kSave, kRdtim, kSettim, kUdtim, kStop,
  kCint, kIoinit, kRamtas, kRestor, kVector, kSetmsg, kMemtop, kMembot, kIobase, kSettmo,
  kSerial,  // the serial bus calls: no drive answers
  kAcptr,
  kClearScreen, kHome, kPrintToScreen, kStrout,
  kTakeKey,      // $E5B4: the first key of the buffer, as GETIN takes it
  kColourLine,   // $EA24: $F3/$F4 to the colour RAM of the cursor's line
  kIrqEntry,        // $FF48: push A, X, Y; on through $0316 (BRK) or $0314
  kIrqHandler,      // $EA31: the jiffy clock, the keyboard scan, CIA 1 acknowledged
  kIrqAcknowledge,  // $EA7E: CIA 1 acknowledged, then as $EA81
  kIrqExit,         // $EA81, $FEBC: pull Y, X, A; RTI
  kNmiEntry,        // $FE43: SEI; on through $0318
  kNmiHandler,      // $FE47: CIA 2 acknowledged; RTI
  kBrkHandler,      // $FE66: BRK through the default vector ends the run
  kBasic,           // back in BASIC: the run ends, or waits while the program's handlers run (rom_calls.cpp)
  kSysReturn,       // $E147: SYS's return; a running BASIC program goes on after it
  kBasicRun,        // RUN: CLR, then the program from its start (or the line that follows)
  kBasicNewstt,     // NEWSTT: the statement after the text pointer
  kBasicGoto,       // GOTO the line whose number follows the text pointer
  kBasicRunClear,   // $A659: the text pointer to the start, then CLR
  kBasicClear,      // CLR
  kBasicTextStart,  // $A68E: the text pointer to the start
  kBasicLinkprg,    // LINKPRG: the lines' links set anew
};

struct RomCall {
  uint16_t address;
  std::string_view name;  // MORVA's built-in label of the routine, or its own name for it
  RomRoutine routine;
  uint16_t vector = 0;  // kThroughVector: the RAM vector
  uint8_t cycles = 20;  // what the call costs the clock, its return not counted
};

// The table, in address order.
std::span<const RomCall> romCalls();

// The table's entry for an address, or -1.
int findRomCall(uint16_t address);

// The KERNAL's RAM vectors at $0314-$0333 as RESTOR sets them.
extern const uint16_t kKernalVectors[16];

// True while the program's own interrupt handlers are in place: an IRQ,
// BRK or NMI vector at $0314-$0319 that is not the KERNAL's, or the
// hardware vectors at $FFFE and $FFFA read from RAM with the KERNAL
// switched off.
bool ownInterruptHandlers(C64Machine& m);

// Carries out the routine at m.cpu.pc (an address of a visible ROM); true
// when the run ends there.
bool carryOutRomCall(C64Machine& m);

// Where LOAD put `length` bytes from `start` on, as its note says it:
// "$0801-$9C40"; past $FFFF the KERNAL's pointer goes on at $0000, and the
// note says so: "$FF00-$FFFF, wrapped to $0000-$00FF".
std::string loadedRange(uint16_t start, size_t length);

}  // namespace morva
