#include "machine/vic.h"

#include <gtest/gtest.h>

#include <vector>

#include "case_names.h"
#include "machine/pal.h"

namespace morva {
namespace {

// One step of a case: at cycle `at`, write a register, read one and expect
// its value, or expect the IRQ line or the next event.
enum class Op { kWrite, kRead, kIrq, kNext };

struct Step {
  uint64_t at;
  Op op;
  unsigned reg;
  uint64_t value;
};

struct VicCase {
  const char* what;
  std::vector<Step> steps;
};

Step write(uint64_t at, unsigned reg, uint8_t value) { return {at, Op::kWrite, reg, value}; }
Step read(uint64_t at, unsigned reg, uint8_t value) { return {at, Op::kRead, reg, value}; }
Step irq(uint64_t at, bool on) { return {at, Op::kIrq, 0, on ? 1u : 0u}; }
Step next(uint64_t at, uint64_t cycle) { return {at, Op::kNext, 0, cycle}; }

constexpr uint64_t kLine100 = 100 * kCyclesPerLine;  // 6300
constexpr uint64_t kFrame = kCyclesPerFrame;

class VicTest : public ::testing::TestWithParam<VicCase> {};

TEST_P(VicTest, RegistersAndRasterInterrupt) {
  Vic vic;
  for (const Step& step : GetParam().steps) {
    SCOPED_TRACE(testing::Message() << "cycle " << step.at << " reg $" << std::hex << step.reg);
    switch (step.op) {
      case Op::kWrite:
        writeVic(vic, step.reg, static_cast<uint8_t>(step.value), step.at);
        break;
      case Op::kRead:
        EXPECT_EQ(readVic(vic, step.reg, step.at), step.value);
        break;
      case Op::kIrq:
        catchUpVic(vic, step.at);
        EXPECT_EQ(vicIrq(vic), step.value != 0);
        break;
      case Op::kNext:
        catchUpVic(vic, step.at);
        EXPECT_EQ(vicNextEvent(vic), step.value);
        break;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, VicTest,
    ::testing::Values(
        VicCase{"raster moves a line every 63 cycles",
                {read(0, 0x12, 0), read(62, 0x12, 0), read(63, 0x12, 1), read(63 * 255, 0x12, 255),
                 read(63 * 256, 0x12, 0), read(63 * 256, 0x11, 0x80), read(kFrame - 1, 0x12, 311 & 0xFF),
                 read(kFrame - 1, 0x11, 0x80), read(kFrame, 0x12, 0), read(kFrame, 0x11, 0x00)}},
        VicCase{"$D011 keeps its other bits beside the raster's bit 8",
                {write(0, 0x11, 0x1B), read(10, 0x11, 0x1B), write(20, 0x11, 0x9B), read(30, 0x11, 0x1B),
                 read(63 * 300, 0x11, 0x9B)}},
        VicCase{"compare matches at the first cycle of its line",
                {write(0, 0x12, 100), write(0, 0x1A, 0x01), next(0, kLine100), irq(kLine100 - 1, false),
                 read(kLine100 - 1, 0x19, 0x70), irq(kLine100, true), read(kLine100, 0x19, 0xF1),
                 next(kLine100, kLine100 + kFrame)}},
        VicCase{"writing 1 to the latch bit acknowledges it until the next frame",
                {write(0, 0x12, 100), write(0, 0x1A, 0x01), irq(kLine100 + 5, true),
                 write(kLine100 + 10, 0x19, 0x01), irq(kLine100 + 10, false), read(kLine100 + 11, 0x19, 0x70),
                 irq(kLine100 + kFrame - 1, false), irq(kLine100 + kFrame, true)}},
        VicCase{"writing 0 bits to the latch leaves it set",
                {write(0, 0x12, 100), write(0, 0x1A, 0x01), write(kLine100 + 1, 0x19, 0x0E),
                 irq(kLine100 + 2, true)}},
        VicCase{"the latch is set with the interrupt off, and raises it when enabled",
                {write(0, 0x12, 100), next(0, kNoEvent), read(kLine100, 0x19, 0x71), irq(kLine100, false),
                 read(kLine100 + 63, 0x1A, 0xF0), write(kLine100 + 63, 0x1A, 0x01), irq(kLine100 + 63, true),
                 read(kLine100 + 64, 0x19, 0xF1)}},
        VicCase{"a long wait latches the match it passed",
                {write(0, 0x12, 100), write(0, 0x1A, 0x01), irq(10 * kFrame + 7, true)}},
        VicCase{"bit 8 of the compare line comes from $D011 bit 7",
                {write(0, 0x12, 0x10), write(0, 0x11, 0x80), write(0, 0x1A, 0x01), next(0, 0x110 * kCyclesPerLine),
                 irq(0x10 * kCyclesPerLine, false), irq(0x110 * kCyclesPerLine, true)}},
        VicCase{"moving the compare onto the current line latches at once",
                {write(0, 0x1A, 0x01), irq(kLine100 + 30, false), write(kLine100 + 30, 0x12, 100),
                 irq(kLine100 + 30, true)}},
        VicCase{"writing the compare line it already has does not latch again",
                {write(0, 0x12, 100), write(0, 0x1A, 0x01), write(kLine100 + 1, 0x19, 0x01),
                 write(kLine100 + 2, 0x12, 100), irq(kLine100 + 3, false)}},
        VicCase{"a compare line past 311 never matches",
                {write(0, 0x12, 0x40), write(0, 0x11, 0x80), write(0, 0x1A, 0x01), next(0, kNoEvent),
                 irq(3 * kFrame, false)}},
        VicCase{"line 0 matches at the frame's first cycle",
                {write(5, 0x1A, 0x01), next(5, kFrame), irq(kFrame - 1, false), irq(kFrame, true)}},
        VicCase{"other registers read back, bits the chip lacks as 1",
                {write(0, 0x00, 0x5A), read(1, 0x00, 0x5A), write(0, 0x16, 0x08), read(1, 0x16, 0xC8),
                 write(0, 0x18, 0x14), read(1, 0x18, 0x15), write(0, 0x20, 0x0E), read(1, 0x20, 0xFE),
                 write(0, 0x2E, 0x4C), read(1, 0x2E, 0xFC), write(0, 0x30, 0x12), read(1, 0x30, 0xFF),
                 read(1, 0x3F, 0xFF)}},
        VicCase{"the registers repeat every 64 bytes",
                {write(0, 0x40 + 0x21, 0x06), read(1, 0x21, 0xF6), read(1, 0x3C0 + 0x21, 0xF6),
                 read(63 * 7, 0x100 + 0x12, 7)}}),
    NamedBy<&VicCase::what>());

TEST(VicTest, KernalLeavesTheScreenOfAFreshMachine) {
  Vic vic = kernalVic();
  struct Expected {
    unsigned reg;
    uint8_t value;
  };
  for (const Expected& e : {Expected{0x11, 0x1B}, Expected{0x15, 0x00}, Expected{0x16, 0xC8},
                            Expected{0x18, 0x15}, Expected{0x19, 0x70}, Expected{0x1A, 0xF0},
                            Expected{0x20, 0xFE}, Expected{0x21, 0xF6}}) {
    EXPECT_EQ(readVic(vic, e.reg, 0), e.value) << "reg $" << std::hex << e.reg;
  }
  EXPECT_EQ(vic.compareLine, 311u);
  EXPECT_EQ(vicNextEvent(vic), kNoEvent);
  writeVic(vic, 0x1A, 0x01, 0);
  EXPECT_EQ(vicNextEvent(vic), 311 * kCyclesPerLine);
}

}  // namespace
}  // namespace morva
