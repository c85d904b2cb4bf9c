// The 6526 CIA of the PAL C64 (the older chip) as a program sees it
// through its sixteen registers, cycle by cycle: two eight-bit ports with
// their data direction, timers A and B counting cycles (timer B optionally
// counting timer A's underflows), continuous or one-shot, with force load,
// each with the chip's delays: a timer counts from the third cycle after
// the write that starts it, a load takes two cycles, and the cycle after a
// load does not count; timer B counting timer A's underflows shows the
// count two cycles after A's underflow, and underflows (flag, port B,
// reload) a cycle after the one of A that finds it at zero.  Port B's bits 6 and 7 show the timers' underflows
// (a pulse of one cycle, or a level that toggles) when CRA or CRB bit 1
// asks for it.  The interrupt control register takes its flags at the
// underflow; the interrupt line follows one cycle later, and reading the
// register clears both.  The CNT pin is pulled high and never moves, as on
// a C64 with nothing plugged in: a timer counting CNT never counts, and
// the serial register only keeps what is written.  The time of day clock
// counts tenths of a second from the 50 Hz power line (every fifth cycle
// of it with CRA bit 7 set, every sixth, too slow, without), and its alarm
// raises flag bit 2.
// CIA 1 at $DC00 pulls the IRQ line, CIA 2 at $DD00 the NMI line.
//
// The newer 6526A differs in that its interrupt line falls in the cycle of
// the underflow itself, and a read of the interrupt register in that cycle
// still sees the flag; the machine models the older chip only.
//
// Like the VIC the chip is caught up lazily from the clock: a timer that
// counts steadily is counted forward in one step, and the cycles around a
// write, a load or an underflow are clocked one by one.
#pragma once

#include <cstdint>

namespace morva {

struct CiaTimer {
  uint16_t latch = 0xFFFF;    // the value an underflow or a force load reloads
  uint16_t counter = 0xFFFF;  // the value it shows now
  uint8_t control = 0;        // CRA or CRB as written, bit 4 (force load) not kept
  uint32_t state = 0;         // the count and load delays in flight (cia.cpp)
  bool toggle = false;        // the level port B shows in toggle mode
};

struct Cia {
  uint8_t portA = 0;
  uint8_t portB = 0;
  uint8_t directionA = 0;  // 1 bits drive the port, 0 bits are inputs
  uint8_t directionB = 0;
  CiaTimer timerA;
  CiaTimer timerB;
  // The time of day clock, in BCD: tenths, seconds, minutes, hours (1-12,
  // bit 7 PM); the alarm; what a read of the hours froze for the reads up
  // to the tenths.
  uint8_t timeOfDay[4] = {0x00, 0x00, 0x00, 0x01};
  uint8_t alarm[4] = {};
  uint8_t todLatch[4] = {};
  bool todLatched = false;
  bool todRunning = true;    // a write of the hours stops it, of the tenths starts it
  uint8_t todPrescaler = 0;  // power-line cycles since the last tenth
  uint8_t serial = 0;
  uint8_t flags = 0;  // interrupt flags, bit 0 timer A, bit 1 timer B
  uint8_t mask = 0;   // the flags that raise the interrupt
  bool line = false;  // bit 7 of the register: an enabled flag was raised (the line
                      // is pulled while the flag stays enabled)
  uint64_t lineFalls = UINT64_MAX;  // the cycle the line will be pulled, if it is to be
  uint64_t lineSince = 0;           // the cycle it was pulled last
  uint32_t pulls = 0;               // how often it was pulled: a fall the processor may not have seen
  uint64_t time = 0;  // the last cycle the chip has been clocked through
};

// Clocks the chip through cycle now.
void catchUpCia(Cia& cia, uint64_t now);

// The levels the outside world puts on the two ports' pins: 0 bits where
// the keyboard, a joystick or the serial bus pulls a line low.
struct CiaPins {
  uint8_t a = 0xFF;
  uint8_t b = 0xFF;
};

// A register read at cycle now (reg taken modulo 16).  The ports read what
// the port drives (its register where the direction is output, 1 where it
// is input; port B's bits 6 and 7 the timers' outputs where CRA or CRB
// bit 1 puts them there) ANDed with the pins' levels.  Reading the
// interrupt register gives the flags, with bit 7 while the line is pulled,
// and clears both.
uint8_t readCia(Cia& cia, unsigned reg, uint64_t now, CiaPins pins = {});

// A register write at cycle now.  A timer's high byte sets the latch, and
// loads the counter too when the timer is stopped; a control register's
// bit 4 loads the counter from the latch.  The interrupt register sets the
// mask bits written as 1 when bit 7 is set, else clears them; a flag set
// that the mask now enables pulls the line a cycle later.
void writeCia(Cia& cia, unsigned reg, uint8_t value, uint64_t now);

// What the ports drive: the register's bits that are outputs, 1 elsewhere
// (what the keyboard matrix sees of port A as its columns, for one).
uint8_t ciaPortA(const Cia& cia);
uint8_t ciaPortB(const Cia& cia);

// The CIA pulls its interrupt line (as of cia.time): bit 7 is set and a
// flag is set that the mask still enables; clearing the mask lets the line
// go, though bit 7 stays until the register is read.
bool ciaInterrupt(const Cia& cia);

// A cycle after cia.time by which the line may be pulled (never later
// than it is; a cycle of the chip's own delays may come early), or
// kNoEvent when no enabled flag can come.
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
