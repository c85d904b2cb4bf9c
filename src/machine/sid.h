// The SID as a program sees it at $D400-$D41F: no sound, every write kept
// (and read back), the paddles at $D419/$D41A reading $FF as with nothing
// plugged in, and oscillator 3 ($D41B) and envelope 3 ($D41C) reading
// values that change with time, as programs that take them for random
// numbers expect.
//
// Both come from the chip's 23-bit noise generator (new bit = bit 22 XOR
// bit 17), stepped on a read by one step for every 16 cycles since the
// last, as voice 3 does at its highest frequency, and at least one,
// whatever voice 3 is set to.  $D41B shows the bits the chip puts out as noise (20, 18, 14, 11, 9,
// 5, 2 and 0), $D41C the top eight bits.
#pragma once

#include <array>
#include <cstdint>

namespace morva {

struct Sid {
  std::array<uint8_t, 32> registers{};  // as last written
  uint32_t noise = 0x7FFFF8;            // the noise generator as the chip starts it
  uint64_t time = 0;                    // the cycle the noise was stepped to
};

// A register read at cycle now (reg taken modulo 32).
uint8_t readSid(Sid& sid, unsigned reg, uint64_t now);

// A register write (reg taken modulo 32).
void writeSid(Sid& sid, unsigned reg, uint8_t value);

}  // namespace morva
