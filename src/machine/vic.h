// The VIC-II as a program sees it through its registers at $D000-$D03F:
// the raster counter of a PAL chip (63 cycles a line, 312 lines), the
// raster compare and its interrupt, and every other register as a byte
// that reads back what was written.  Nothing is drawn: no bad lines, no
// sprites, no collisions, no light pen.
//
// The chip is caught up lazily: it keeps the cycle it was last brought to
// and works out from the clock what happened since, so the run loop only
// calls it on an access or when its next event is due.
#pragma once

#include <array>
#include <cstdint>

namespace morva {

struct Vic {
  // As last written; $D011 bit 7 and $D012 read the raster instead, $D019
  // reads the latch.  $D01A's low four bits enable the interrupts.
  std::array<uint8_t, 64> registers{};
  uint16_t compareLine = 0;  // the raster line of the interrupt, 9 bits
  uint8_t latch = 0;         // $D019 bits 0-3: bit 0 the raster compare matched
  uint64_t time = 0;         // the cycle the latch is caught up to
  uint64_t phase = 0;        // how far into a frame the raster is at cycle 0
};

// The raster line (0 to 311) at cycle now.
unsigned rasterLine(const Vic& vic, uint64_t now);

// Latches the raster compare if the raster reached the compare line after
// vic.time and by now (a line is reached at its first cycle).
void catchUpVic(Vic& vic, uint64_t now);

// The bits each register does not have, which read as 1.
inline constexpr std::array<uint8_t, 64> kVicUnusedBits = [] {
  std::array<uint8_t, 64> bits{};
  bits[0x16] = 0xC0;
  bits[0x18] = 0x01;
  bits[0x19] = 0x70;
  bits[0x1A] = 0xF0;
  for (unsigned reg = 0x20; reg <= 0x2E; ++reg) bits[reg] = 0xF0;  // colours
  for (unsigned reg = 0x2F; reg <= 0x3F; ++reg) bits[reg] = 0xFF;  // no register
  return bits;
}();

// The registers whose reads or writes have to do with the raster: $D011,
// $D012, $D019 and $D01A.  The others only hold what was written (the
// border, the sprites, the memory pointers ...), and a run loop that
// writes the border every few cycles takes them without a call.
inline constexpr bool vicRegisterIsTimed(unsigned reg) {
  return reg == 0x11 || reg == 0x12 || reg == 0x19 || reg == 0x1A;
}
uint8_t readTimedVic(Vic& vic, unsigned reg, uint64_t now);
bool writeTimedVic(Vic& vic, unsigned reg, uint8_t value, uint64_t now);

// A register read at cycle now (reg taken modulo 64, as the chip mirrors
// itself across $D000-$D3FF).  Bits the chip does not have read as 1.
inline uint8_t readVic(Vic& vic, unsigned reg, uint64_t now) {
  reg &= 0x3F;
  if (vicRegisterIsTimed(reg)) return readTimedVic(vic, reg, now);
  return static_cast<uint8_t>(vic.registers[reg] | kVicUnusedBits[reg]);
}

// A register write at cycle now.  $D011 bit 7 and $D012 set the compare
// line (moving it onto the current line latches at once, as on the chip);
// $D019 acknowledges the latch bits written as 1.  True when the write may
// change the IRQ line or the next raster event (the timed registers).
inline bool writeVic(Vic& vic, unsigned reg, uint8_t value, uint64_t now) {
  reg &= 0x3F;
  if (vicRegisterIsTimed(reg)) return writeTimedVic(vic, reg, value, now);
  vic.registers[reg] = value;
  return false;
}

// The VIC pulls the IRQ line: a latched interrupt is enabled in $D01A.
bool vicIrq(const Vic& vic);

// The cycle of the next raster compare match after vic.time, or kNoEvent
// when the raster interrupt is off (the latch is still set on the way,
// which catchUpVic works out when it is read).
uint64_t vicNextEvent(const Vic& vic);

// The VIC as the KERNAL's start-up leaves it: text at $0400, light blue
// border, blue background, compare line 311, interrupts off and
// acknowledged.
Vic kernalVic();

}  // namespace morva
