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

#include "trace/rom_routines.h"

namespace morva {

struct C64Machine;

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
