#include "machine/cia.h"

#include <gtest/gtest.h>

#include <vector>

#include "case_names.h"
#include "machine/pal.h"

namespace morva {
namespace {

// One step of a case: at cycle `at`, write a register, read one (with the
// levels from outside on the ports) and expect its value, or expect the
// interrupt line or the next event.
enum class Op { kWrite, kRead, kInterrupt, kNext };

struct Step {
  uint64_t at;
  Op op;
  unsigned reg;
  uint64_t value;
  uint8_t pinsA = 0xFF;
  uint8_t pinsB = 0xFF;
};

struct CiaCase {
  const char* what;
  std::vector<Step> steps;
};

Step write(uint64_t at, unsigned reg, uint8_t value) { return {at, Op::kWrite, reg, value}; }
Step read(uint64_t at, unsigned reg, uint8_t value, uint8_t pinsA = 0xFF, uint8_t pinsB = 0xFF) {
  return {at, Op::kRead, reg, value, pinsA, pinsB};
}
Step interrupt(uint64_t at, bool on) { return {at, Op::kInterrupt, 0, on ? 1u : 0u}; }
Step next(uint64_t at, uint64_t cycle) { return {at, Op::kNext, 0, cycle}; }

constexpr unsigned kPra = 0x0, kPrb = 0x1, kDdra = 0x2, kDdrb = 0x3, kTaLo = 0x4, kTaHi = 0x5, kTbLo = 0x6,
                   kTbHi = 0x7, kIcr = 0xD, kCra = 0xE, kCrb = 0xF;

// Timer A stopped with latch and counter 10, at cycle 0.
std::vector<Step> timerA10(std::vector<Step> then) {
  std::vector<Step> steps = {write(0, kTaLo, 10), write(0, kTaHi, 0)};
  steps.insert(steps.end(), then.begin(), then.end());
  return steps;
}

void run(Cia& cia, const std::vector<Step>& steps) {
  for (const Step& step : steps) {
    SCOPED_TRACE(testing::Message() << "cycle " << step.at << " reg $" << std::hex << step.reg);
    switch (step.op) {
      case Op::kWrite:
        writeCia(cia, step.reg, static_cast<uint8_t>(step.value), step.at);
        break;
      case Op::kRead:
        EXPECT_EQ(readCia(cia, step.reg, step.at, step.pinsA, step.pinsB), step.value);
        break;
      case Op::kInterrupt:
        catchUpCia(cia, step.at);
        EXPECT_EQ(ciaInterrupt(cia), step.value != 0);
        break;
      case Op::kNext:
        catchUpCia(cia, step.at);
        EXPECT_EQ(ciaNextEvent(cia), step.value);
        break;
    }
  }
}

class CiaTest : public ::testing::TestWithParam<CiaCase> {};

TEST_P(CiaTest, TimersPortsAndInterrupts) {
  Cia cia;
  run(cia, GetParam().steps);
}

INSTANTIATE_TEST_SUITE_P(
    Timers, CiaTest,
    ::testing::Values(
        CiaCase{"a timer loaded with N underflows every N + 1 cycles",
                timerA10({write(0, kCra, 0x01), read(1, kTaLo, 9), read(10, kTaLo, 0), read(10, kIcr, 0x00),
                          read(11, kTaLo, 10), read(11, kIcr, 0x01), read(12, kIcr, 0x00), read(21, kTaLo, 0),
                          read(22, kTaLo, 10), read(22, kIcr, 0x01)})},
        CiaCase{"a long wait counts through the underflows it passed",
                {write(0, kTaLo, 99), write(0, kTaHi, 0), write(0, kCra, 0x01), read(123456, kTaLo, 43),
                 read(123456, kIcr, 0x01)}},
        CiaCase{"a stopped timer keeps its count",
                timerA10({write(0, kCra, 0x01), write(4, kCra, 0x00), read(500, kTaLo, 6), read(500, kIcr, 0x00),
                          write(500, kCra, 0x01), read(503, kTaLo, 3)})},
        CiaCase{"one-shot stops after its underflow, reloaded from the latch",
                timerA10({write(0, kCra, 0x09), read(11, kTaLo, 10), read(11, kCra, 0x08), read(500, kTaLo, 10),
                          read(500, kIcr, 0x01), read(501, kIcr, 0x00)})},
        CiaCase{"force load puts the latch into a running counter, and is not kept",
                {write(0, kTaLo, 0xE8), write(0, kTaHi, 0x03), write(0, kCra, 0x01), read(100, kTaLo, 0x84),
                 write(100, kTaLo, 50), write(100, kTaHi, 0), read(101, kTaLo, 0x83), read(101, kTaHi, 0x03),
                 write(101, kCra, 0x11), read(101, kTaLo, 50), read(101, kCra, 0x01), read(102, kTaLo, 49)}},
        CiaCase{"the high byte loads a stopped timer, the low byte does not",
                {write(0, kTaLo, 0x34), read(1, kTaLo, 0xFF), read(1, kTaHi, 0xFF), write(2, kTaHi, 0x12),
                 read(3, kTaLo, 0x34), read(3, kTaHi, 0x12), read(3, kCra, 0x00)}},
        CiaCase{"the high byte starts a stopped one-shot timer",
                {write(0, kCra, 0x08), write(0, kTaLo, 3), write(0, kTaHi, 0), read(0, kCra, 0x09),
                 read(2, kTaLo, 1), read(4, kIcr, 0x01), read(4, kCra, 0x08)}},
        CiaCase{"timer B counts cycles like timer A",
                {write(0, kTbLo, 5), write(0, kTbHi, 0), write(0, kCrb, 0x01), read(5, kTbLo, 0),
                 read(6, kTbLo, 5), read(6, kIcr, 0x02)}},
        CiaCase{"timer B counts timer A's underflows",
                timerA10({write(0, kTaLo, 9), write(0, kTaHi, 0), write(0, kTbLo, 2), write(0, kTbHi, 0),
                          write(0, kIcr, 0x82), write(0, kCrb, 0x41), write(0, kCra, 0x01), next(0, 30),
                          read(9, kTbLo, 2), read(10, kTbLo, 1), read(29, kTbLo, 0), interrupt(29, false),
                          read(30, kTbLo, 2), interrupt(30, true), read(30, kIcr, 0x83), next(30, 60)})},
        CiaCase{"timer B counting timer A is caught up over many underflows at once",
                {write(0, kTaLo, 9), write(0, kTaHi, 0), write(0, kTbLo, 99), write(0, kTbHi, 0),
                 write(0, kCrb, 0x41), write(0, kCra, 0x01), read(2500, kTbLo, 49), read(2500, kIcr, 0x03)}},
        CiaCase{"timer B on CNT never counts", {write(0, kCrb, 0x21), read(100000, kTbLo, 0xFF),
                                                read(100000, kIcr, 0x00)}}),
    NamedBy<&CiaCase::what>());

INSTANTIATE_TEST_SUITE_P(
    Interrupts, CiaTest,
    ::testing::Values(
        CiaCase{"an enabled underflow raises the interrupt until the register is read",
                timerA10({write(0, kIcr, 0x81), write(0, kCra, 0x01), next(0, 11), interrupt(10, false),
                          interrupt(11, true), read(12, kIcr, 0x81), interrupt(12, false), next(12, 22)})},
        CiaCase{"without the mask the flag is set but nothing raised",
                timerA10({write(0, kCra, 0x01), next(0, kNoEvent), interrupt(11, false), read(11, kIcr, 0x01)})},
        CiaCase{"bit 7 clear clears the mask bits written as 1",
                timerA10({write(0, kIcr, 0x83), write(0, kIcr, 0x02), write(0, kCra, 0x01), interrupt(11, true),
                          write(12, kIcr, 0x01), interrupt(12, false), read(12, kIcr, 0x01)})},
        CiaCase{"enabling a flag already set raises the interrupt at once",
                timerA10({write(0, kCra, 0x01), write(20, kIcr, 0x81), interrupt(20, true)})},
        CiaCase{"a flag already set waits for no further underflow",
                timerA10({write(0, kIcr, 0x81), write(0, kCra, 0x01), next(12, kNoEvent), read(12, kIcr, 0x81),
                          next(12, 22)})},
        CiaCase{"a stopped timer has no next event", timerA10({write(0, kIcr, 0x83), next(0, kNoEvent)})}),
    NamedBy<&CiaCase::what>());

INSTANTIATE_TEST_SUITE_P(
    Registers, CiaTest,
    ::testing::Values(
        CiaCase{"output bits come from the port, both ANDed with the pins",
                {write(0, kDdra, 0xFF), write(0, kPra, 0x7F), read(1, kPra, 0x7F), read(1, kPra, 0x7E, 0xFE),
                 write(0, kDdrb, 0x0F), write(0, kPrb, 0x05), read(1, kPrb, 0xF5), read(1, kPrb, 0x74, 0xFF, 0x7E),
                 read(1, kDdra, 0xFF), read(1, kDdrb, 0x0F)}},
        CiaCase{"input bits read the pins, whatever the port holds",
                {write(0, kPrb, 0xAA), read(1, kPrb, 0xEF, 0xFF, 0xEF), read(1, kPrb, 0xFF)}},
        CiaCase{"time of day and serial registers read back",
                {write(0, 0x8, 0x01), write(0, 0x9, 0x02), write(0, 0xA, 0x03), write(0, 0xB, 0x84),
                 write(0, 0xC, 0x55), read(9, 0x8, 0x01), read(9, 0x9, 0x02), read(9, 0xA, 0x03),
                 read(9, 0xB, 0x84), read(9, 0xC, 0x55)}},
        CiaCase{"the registers repeat every 16 bytes",
                {write(0, 0x10 + kDdra, 0x3F), read(1, kDdra, 0x3F), read(1, 0xF0 + kDdra, 0x3F)}}),
    NamedBy<&CiaCase::what>());

TEST(CiaKernalTest, Cia1RunsTheSixtiethOfASecondInterrupt) {
  Cia cia = kernalCia1();
  run(cia, {read(0, kTaLo, 0x25), read(0, kTaHi, 0x40), read(0, kCra, 0x01), read(0, kCrb, 0x08),
            read(0, kDdra, 0xFF), read(0, kDdrb, 0x00), read(0, kPra, 0x7F), next(0, 0x4026),
            interrupt(0x4025, false), interrupt(0x4026, true), read(0x4026, kIcr, 0x81),
            next(0x4026, 2 * 0x4026)});
  EXPECT_NEAR(static_cast<double>(kCyclesPerSecond) / 0x4026, 60.0, 0.05);
}

TEST(CiaKernalTest, Cia2SelectsVicBankZeroWithTheClockLineHeld) {
  Cia cia = kernalCia2();
  EXPECT_EQ(readCia(cia, kPra, 0, serialBusPins(cia), 0xFF), 0x97);
  EXPECT_EQ(readCia(cia, kDdra, 0, 0xFF, 0xFF), 0x3F);
  EXPECT_EQ(ciaPortA(cia) & 0x03, 0x03);  // bank bits inverted: 3 is bank 0
  EXPECT_EQ(ciaNextEvent(cia), kNoEvent);
  writeCia(cia, kPra, 0x07, 1);
  EXPECT_EQ(readCia(cia, kPra, 1, serialBusPins(cia), 0xFF), 0xC7);
  writeCia(cia, kPra, 0x27, 2);
  EXPECT_EQ(readCia(cia, kPra, 2, serialBusPins(cia), 0xFF), 0x67);
}

}  // namespace
}  // namespace morva
