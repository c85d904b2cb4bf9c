#include "machine/sid.h"

#include <gtest/gtest.h>

#include <set>

namespace morva {
namespace {

// The noise generator one step at a time, as the chip steps it.
uint32_t stepped(uint32_t noise, uint64_t steps) {
  for (uint64_t i = 0; i < steps; ++i) {
    noise = ((noise << 1) | (((noise >> 22) ^ (noise >> 17)) & 1)) & 0x7FFFFF;
  }
  return noise;
}

struct NoiseCase {
  uint64_t cycles;  // since the last read
  uint64_t steps;
};

class SidNoiseTest : public ::testing::TestWithParam<NoiseCase> {};

TEST_P(SidNoiseTest, StepsOncePerSixteenCyclesAndAtLeastOnce) {
  const NoiseCase& c = GetParam();
  Sid sid;
  readSid(sid, 0x1B, 1000);  // the noise 62 steps on, then the gap
  const uint32_t before = sid.noise;
  readSid(sid, 0x1B, 1000 + c.cycles);
  EXPECT_EQ(sid.noise, stepped(before, c.steps));
}

INSTANTIATE_TEST_SUITE_P(Gaps, SidNoiseTest,
                         ::testing::Values(NoiseCase{0, 0}, NoiseCase{1, 1}, NoiseCase{15, 1}, NoiseCase{16, 1},
                                           NoiseCase{47, 2}, NoiseCase{48, 3}, NoiseCase{16 * 17, 17},
                                           NoiseCase{16 * 18, 18}, NoiseCase{16 * 19, 19},
                                           NoiseCase{16 * 1000 + 5, 1000}, NoiseCase{20000000, 1250000}));

TEST(SidTest, OscillatorThreeShowsTheNoiseOutputBits) {
  struct Bit {
    unsigned noiseBit;
    uint8_t oscillator;
    uint8_t envelope;
  };
  for (const Bit& bit : {Bit{0, 0x01, 0x00}, Bit{2, 0x02, 0x00}, Bit{5, 0x04, 0x00}, Bit{9, 0x08, 0x00},
                         Bit{11, 0x10, 0x00}, Bit{14, 0x20, 0x00}, Bit{18, 0x40, 0x08}, Bit{20, 0x80, 0x20},
                         Bit{22, 0x00, 0x80}, Bit{1, 0x00, 0x00}}) {
    Sid probe;
    probe.noise = 1u << bit.noiseBit;
    probe.time = 5;  // read at the cycle the noise stands at, so it does not step
    EXPECT_EQ(readSid(probe, 0x1B, 5), bit.oscillator) << "bit " << bit.noiseBit;
    EXPECT_EQ(readSid(probe, 0x1C, 5), bit.envelope) << "bit " << bit.noiseBit;
  }
}

TEST(SidTest, RandomReadsChangeAndRepeatFromAFreshChip) {
  Sid first;
  Sid second;
  std::set<unsigned> values;
  uint8_t previous = readSid(first, 0x1B, 0);
  unsigned changes = 0;
  for (uint64_t cycle = 7; cycle < 7 * 1000; cycle += 7) {
    const uint8_t value = readSid(first, 0x1B, cycle);
    EXPECT_EQ(readSid(second, 0x1B, cycle), value);
    values.insert(value);
    if (value != previous) ++changes;
    previous = value;
  }
  EXPECT_GT(values.size(), 200u);
  EXPECT_GT(changes, 900u);
}

TEST(SidTest, WritesReadBackAndThePaddlesReadHigh) {
  Sid sid;
  writeSid(sid, 0x18, 0x0F);
  writeSid(sid, 0x20 + 0x04, 0x81);  // mirrored every 32 bytes
  writeSid(sid, 0x19, 0x12);
  EXPECT_EQ(readSid(sid, 0x18, 0), 0x0F);
  EXPECT_EQ(readSid(sid, 0x04, 0), 0x81);
  EXPECT_EQ(readSid(sid, 0x3E0 + 0x04, 0), 0x81);
  EXPECT_EQ(readSid(sid, 0x19, 0), 0xFF);
  EXPECT_EQ(readSid(sid, 0x1A, 0), 0xFF);
  EXPECT_EQ(readSid(sid, 0x1D, 0), 0x00);
}

}  // namespace
}  // namespace morva
