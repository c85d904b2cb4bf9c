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
#include <vector>

#include "core/d64.h"
#include "trace/rom_routines.h"

namespace morva {

struct C64Machine;

// What the ROM routines keep between calls, beside the RAM the KERNAL and
// BASIC keep theirs in.
struct RomState {
  uint64_t keysTaken = 0;  // keys of the schedule the keyboard scan has put into the buffer

  // After a return to BASIC with the program's handlers left in the vectors:
  // BASIC waits for input at basicAddress, interrupts on, until idleEnd, a
  // second after the last event that found the handlers in place or the
  // program running.
  bool idling = false;
  uint64_t idleEnd = 0;
  uint16_t basicAddress = 0;
  bool basicTurn = false;  // BASIC's statements go on at NEWSTT after a turn of them

  // The keyboard line CHRIN gives, character by character, once RETURN ends it.
  std::string line;
  size_t lineRead = 0;
  bool lineDone = false;

  // The disk or tape image the program came from, for LOAD (empty: none),
  // and on a tape the entry it is wound to: the one after the last file read.
  std::string diskImage;
  DiskImage disk;
  bool diskRead = false;
  size_t tapePosition = 0;

  std::vector<uint64_t> callCounts;  // by entry of the ROM call table
  std::vector<uint16_t> callOrder;   // entries in the order first called
};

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
