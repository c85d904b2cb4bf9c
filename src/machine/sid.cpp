#include "machine/sid.h"

#include <algorithm>

namespace morva {
namespace {

constexpr uint32_t kNoiseBits = 0x7FFFFF;
constexpr uint64_t kNoisePeriod = kNoiseBits;  // 2^23 - 1 steps before it repeats
constexpr uint64_t kCyclesPerStep = 16;
constexpr unsigned kMostStepsAtOnce = 18;  // the new bits come from the old ones

// The noise generator `steps` steps on (at most 18): each step shifts the
// register left and brings in bit 22 XOR bit 17 as bit 0.
uint32_t stepNoise(uint32_t noise, unsigned steps) {
  const uint32_t incoming = ((noise >> (23 - steps)) ^ (noise >> (18 - steps))) & ((1u << steps) - 1);
  return ((noise << steps) | incoming) & kNoiseBits;
}

void catchUpNoise(Sid& sid, uint64_t now) {
  if (now <= sid.time) return;
  uint64_t steps = std::max<uint64_t>(1, (now - sid.time) / kCyclesPerStep) % kNoisePeriod;
  while (steps > 0) {
    const unsigned chunk = static_cast<unsigned>(std::min<uint64_t>(steps, kMostStepsAtOnce));
    sid.noise = stepNoise(sid.noise, chunk);
    steps -= chunk;
  }
  sid.time = now;
}

// The eight bits of the noise register that make the noise output.
uint8_t noiseOutput(uint32_t noise) {
  constexpr unsigned kBits[8] = {0, 2, 5, 9, 11, 14, 18, 20};
  uint8_t value = 0;
  for (unsigned i = 0; i < 8; ++i) value |= static_cast<uint8_t>(((noise >> kBits[i]) & 1) << i);
  return value;
}

}  // namespace

uint8_t readSid(Sid& sid, unsigned reg, uint64_t now) {
  reg &= 0x1F;
  switch (reg) {
    case 0x19:
    case 0x1A:
      return 0xFF;
    case 0x1B:
      catchUpNoise(sid, now);
      return noiseOutput(sid.noise);
    case 0x1C:
      catchUpNoise(sid, now);
      return static_cast<uint8_t>(sid.noise >> 15);
    default:
      return sid.registers[reg];
  }
}

void writeSid(Sid& sid, unsigned reg, uint8_t value) { sid.registers[reg & 0x1F] = value; }

}  // namespace morva
