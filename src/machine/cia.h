// The 6526 CIA as a program sees it through its sixteen registers: two
// eight-bit ports with their data direction, timers A and B counting
// cycles (timer B optionally counting timer A's underflows), continuous or
// one-shot, with force load, and the interrupt control register with its
// mask.  The time of day clock and the serial register only keep what is
// written; the CNT and FLAG pins never change, and the timers do not drive
// port B.  CIA 1 at $DC00 pulls the IRQ line, CIA 2 at $DD00 the NMI line.
//
// Like the VIC the chip is caught up lazily from the clock: its timers are
// counted forward in one step to the cycle of an access.
#pragma once

#include <cstdint>

namespace morva {

struct CiaTimer {
  uint16_t latch = 0xFFFF;    // the value an underflow or a force load reloads
  uint16_t counter = 0xFFFF;  // the value it shows now
  uint8_t control = 0;        // CRA or CRB as written, bit 4 (force load) not kept
};

struct Cia {
  uint8_t portA = 0;
  uint8_t portB = 0;
  uint8_t directionA = 0;  // 1 bits drive the port, 0 bits are inputs
  uint8_t directionB = 0;
  CiaTimer timerA;
  CiaTimer timerB;
  uint8_t timeOfDay[4] = {};  // tenths, seconds, minutes, hours as written
  uint8_t serial = 0;
  uint8_t flags = 0;  // interrupt flags, bit 0 timer A, bit 1 timer B
  uint8_t mask = 0;   // the flags that raise the interrupt
  uint64_t time = 0;  // the cycle the timers are caught up to
};

// Counts the timers to cycle now: each running timer counts down once a
// cycle after the last catch-up; an underflow (a count from 0) reloads it
// from its latch and sets its flag, and stops it in one-shot mode.  A timer
// loaded with N thus underflows every N + 1 cycles.
void catchUpCia(Cia& cia, uint64_t now);

// A register read at cycle now (reg taken modulo 16).  The ports read what
// the port drives (its register where the direction is output, 1 where it
// is input) ANDed with the levels from outside: pinsA and pinsB have 0 bits
// where the keyboard or a joystick pulls a line low.  Reading the interrupt
// register gives the flags, with bit 7 when one of them is enabled, and
// clears them.
uint8_t readCia(Cia& cia, unsigned reg, uint64_t now, uint8_t pinsA, uint8_t pinsB);

// A register write at cycle now.  A timer's high byte sets the latch, and
// the counter too when the timer is stopped; a control register's bit 4
// loads the counter from the latch.  The interrupt register sets the mask
// bits written as 1 when bit 7 is set, else clears them.
void writeCia(Cia& cia, unsigned reg, uint8_t value, uint64_t now);

// What the ports drive: the register's bits that are outputs, 1 elsewhere
// (what the keyboard matrix sees of port A as its columns, for one).
uint8_t ciaPortA(const Cia& cia);
uint8_t ciaPortB(const Cia& cia);

// The CIA pulls its interrupt line: a flag is set that the mask enables.
bool ciaInterrupt(const Cia& cia);

// The cycle of the next underflow after cia.time that would raise the
// interrupt (its flag enabled and not yet set), or kNoEvent.
uint64_t ciaNextEvent(const Cia& cia);

// CIA 1 as the KERNAL leaves it on a PAL machine: port A all output with
// $7F, port B input, timer A running continuously with the latch $4025 (a
// sixtieth of a second) and its interrupt enabled, timer B stopped.
Cia kernalCia1();

// CIA 2 as the KERNAL leaves it: port A bits 0-5 output with $17 (the
// VIC's bank 0, the serial bus clock line held), timers stopped, no
// interrupt enabled.
Cia kernalCia2();

// The levels of CIA 2 port A's serial bus inputs with no drive on the bus:
// the clock and data lines (bits 6 and 7) read low while the C64 itself
// pulls them through bits 4 and 5, else high.  Pass it as pinsA.
uint8_t serialBusPins(const Cia& cia2);

}  // namespace morva
