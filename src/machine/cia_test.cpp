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
        EXPECT_EQ(readCia(cia, step.reg, step.at, {step.pinsA, step.pinsB}), step.value);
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

// Timer A's latch and counter 10 (the high byte loads the stopped timer in
// the next cycle), with the steps that follow.
INSTANTIATE_TEST_SUITE_P(
    Timers, CiaTest,
    ::testing::Values(
        CiaCase{"a timer counts from the third cycle after its start, and every N + 1 cycles underflows",
                timerA10({write(0, kCra, 0x01), read(2, kTaLo, 10), read(3, kTaLo, 9), read(11, kTaLo, 1),
                          read(11, kIcr, 0x00), read(12, kTaLo, 10), read(12, kIcr, 0x01), read(13, kTaLo, 10),
                          read(14, kTaLo, 9), read(22, kTaLo, 1), read(23, kTaLo, 10), read(23, kIcr, 0x01)})},
        CiaCase{"a long wait counts through the underflows it passed",
                {write(0, kTaLo, 99), write(0, kTaHi, 0), write(0, kCra, 0x01), read(123456, kTaLo, 45),
                 read(123456, kIcr, 0x01)}},
        CiaCase{"a stop takes two cycles, a restart three",
                timerA10({write(0, kCra, 0x01), write(4, kCra, 0x00), read(500, kTaLo, 6), read(500, kIcr, 0x00),
                          write(500, kCra, 0x01), read(502, kTaLo, 6), read(503, kTaLo, 5)})},
        CiaCase{"one-shot stops at its underflow, reloaded from the latch",
                {write(0, kTaLo, 3), write(0, kTaHi, 0), write(0, kCra, 0x09), read(1, kTaLo, 3), read(4, kTaLo, 1),
                 read(4, kCra, 0x09), read(5, kTaLo, 3), read(5, kCra, 0x08), read(500, kTaLo, 3),
                 read(500, kIcr, 0x01), read(501, kIcr, 0x00)}},
        CiaCase{"force load reaches a running counter two cycles on, which then waits a cycle, and is not kept",
                {write(0, kTaLo, 100), write(0, kTaHi, 0), write(0, kCra, 0x01), read(20, kTaLo, 82),
                 write(20, kTaLo, 50), write(20, kCra, 0x11), read(20, kCra, 0x01), read(21, kTaLo, 81),
                 read(22, kTaLo, 50), read(23, kTaLo, 50), read(24, kTaLo, 49)}},
        CiaCase{"a latch written in the cycle of a reload goes on to the counter",
                timerA10({write(0, kCra, 0x01), write(12, kTaLo, 20), read(12, kTaLo, 20), read(14, kTaLo, 19),
                          write(15, kTaLo, 30), read(15, kTaLo, 18)})},
        CiaCase{"the high byte loads a stopped timer a cycle later, the low byte does not",
                {write(0, kTaLo, 0x34), read(1, kTaLo, 0xFF), read(1, kTaHi, 0xFF), write(2, kTaHi, 0x12),
                 read(2, kTaHi, 0xFF), read(3, kTaLo, 0x34), read(3, kTaHi, 0x12), read(3, kCra, 0x00)}},
        CiaCase{"timer B counts cycles like timer A",
                {write(0, kTbLo, 5), write(0, kTbHi, 0), write(0, kCrb, 0x01), read(6, kTbLo, 1),
                 read(7, kTbLo, 5), read(7, kIcr, 0x02)}},
        CiaCase{"timer B shows a count of timer A's underflow two cycles on, and its own underflow one cycle on",
                {write(0, kTaLo, 2), write(0, kTaHi, 0), write(0, kTbLo, 1), write(0, kTbHi, 0), write(0, kCrb, 0x41),
                 write(0, kCra, 0x01), read(4, kTbLo, 1), read(4, kIcr, 0x01), read(5, kTbLo, 1), read(6, kTbLo, 0),
                 read(7, kTbLo, 0), read(7, kIcr, 0x01), read(8, kTbLo, 1), read(8, kIcr, 0x02)}},
        CiaCase{"timer B on CNT never counts", {write(0, kCrb, 0x21), read(100000, kTbLo, 0xFF),
                                                read(100000, kIcr, 0x00)}},
        CiaCase{"port B bit 6 shows timer A's underflow for a cycle",
                {write(0, kTaLo, 2), write(0, kTaHi, 0), write(0, kCra, 0x03), read(3, kPrb, 0xBF), read(4, kPrb, 0xFF),
                 read(5, kPrb, 0xBF), read(7, kPrb, 0xFF), read(7, kPrb, 0x7F, 0xFF, 0x7F)}},
        CiaCase{"in toggle mode bit 6 goes high at the start and flips at each underflow",
                {write(0, kTaLo, 2), write(0, kTaHi, 0), write(0, kCra, 0x07), read(3, kPrb, 0xFF), read(4, kPrb, 0xBF),
                 read(6, kPrb, 0xBF), read(7, kPrb, 0xFF)}},
        CiaCase{"port B bit 7 shows timer B's, over what the port drives",
                {write(0, kDdrb, 0xFF), write(0, kPrb, 0x00), write(0, kTbLo, 2), write(0, kTbHi, 0),
                 write(0, kCrb, 0x03), read(3, kPrb, 0x00), read(4, kPrb, 0x80), read(5, kPrb, 0x00)}}),
    NamedBy<&CiaCase::what>());

INSTANTIATE_TEST_SUITE_P(
    Interrupts, CiaTest,
    ::testing::Values(
        CiaCase{"the line falls a cycle after the underflow, and stays until the register is read",
                timerA10({write(0, kIcr, 0x81), write(0, kCra, 0x01), next(5, 13), interrupt(12, false),
                          next(12, 13), interrupt(13, true), next(13, kNoEvent), read(14, kIcr, 0x81),
                          interrupt(14, false), next(14, 24)})},
        CiaCase{"a read in the cycle of the underflow gets the flag alone, and the line never falls",
                timerA10({write(0, kIcr, 0x81), write(0, kCra, 0x01), read(12, kIcr, 0x01), interrupt(13, false),
                          read(13, kIcr, 0x00)})},
        CiaCase{"without the mask the flag is set but nothing raised",
                timerA10({write(0, kCra, 0x01), next(5, kNoEvent), interrupt(13, false), read(13, kIcr, 0x01)})},
        CiaCase{"enabling a flag already set pulls the line two cycles later",
                timerA10({write(0, kCra, 0x01), write(20, kIcr, 0x81), interrupt(21, false), interrupt(22, true),
                          read(22, kIcr, 0x81)})},
        CiaCase{"bit 7 clear clears the mask bits written as 1",
                timerA10({write(0, kIcr, 0x83), write(0, kIcr, 0x02), write(0, kCra, 0x01), interrupt(13, true),
                          read(14, kIcr, 0x81)})},
        CiaCase{"a stopped timer has no next event once its load is done",
                timerA10({write(0, kIcr, 0x83), next(2, kNoEvent)})}),
    NamedBy<&CiaCase::what>());

// The chip counted forward in one step over many cycles ends as one caught
// up cycle by cycle: the steady count skipped over must not miss a delay,
// an underflow or the line's fall.
TEST(CiaCatchUp, OneStepEndsAsCycleByCycle) {
  struct Setup {
    const char* what;
    std::vector<Step> writes;  // at cycle 0
  } setups[] = {
      {"continuous A with its interrupt", {write(0, kTaLo, 37), write(0, kTaHi, 0), write(0, kIcr, 0x81),
                                           write(0, kCra, 0x01)}},
      {"one-shot A", {write(0, kTaLo, 200), write(0, kTaHi, 1), write(0, kCra, 0x19)}},
      {"B counting A, both interrupts", {write(0, kTaLo, 5), write(0, kTaHi, 0), write(0, kTbLo, 3),
                                         write(0, kTbHi, 0), write(0, kIcr, 0x83), write(0, kCrb, 0x41),
                                         write(0, kCra, 0x01)}},
      {"both counting cycles, toggling", {write(0, kTaLo, 0), write(0, kTaHi, 2), write(0, kTbLo, 77),
                                          write(0, kTbHi, 0), write(0, kCrb, 0x07), write(0, kCra, 0x17)}},
  };
  for (const Setup& s : setups) {
    SCOPED_TRACE(s.what);
    Cia stepped;
    Cia jumped;
    run(stepped, s.writes);
    run(jumped, s.writes);
    for (uint64_t at = 1; at <= 5000; ++at) {
      catchUpCia(stepped, at);
      if (at % 997 != 0 && at != 5000) continue;
      catchUpCia(jumped, at);
      SCOPED_TRACE(at);
      EXPECT_EQ(jumped.timerA.counter, stepped.timerA.counter);
      EXPECT_EQ(jumped.timerB.counter, stepped.timerB.counter);
      EXPECT_EQ(jumped.timerA.control, stepped.timerA.control);
      EXPECT_EQ(jumped.flags, stepped.flags);
      EXPECT_EQ(jumped.line, stepped.line);
      EXPECT_EQ(readCia(jumped, kPrb, at), readCia(stepped, kPrb, at));
    }
  }
}

// The time of day clock: 11:59:59.9 PM set, then the power line's cycles
// of 50 Hz (19,704.96 processor cycles each) count the tenths.
constexpr unsigned kTod10 = 0x8, kTodSec = 0x9, kTodMin = 0xA, kTodHr = 0xB;
std::vector<Step> lastTenthOfTheDay(uint8_t cra, std::vector<Step> then) {
  std::vector<Step> steps = {write(0, kCra, cra), write(0, kTodHr, 0x91), write(0, kTodMin, 0x59),
                             write(0, kTodSec, 0x59), write(0, kTod10, 0x09)};
  steps.insert(steps.end(), then.begin(), then.end());
  return steps;
}

INSTANTIATE_TEST_SUITE_P(
    TimeOfDay, CiaTest,
    ::testing::Values(
        CiaCase{"with CRA bit 7 a tenth is five power-line cycles, and 11:59:59.9 PM goes on to 12 AM",
                lastTenthOfTheDay(0x80, {read(98524, kTodHr, 0x91), read(98524, kTod10, 0x09),
                                         read(98525, kTodHr, 0x12), read(98525, kTodMin, 0x00),
                                         read(98525, kTodSec, 0x00), read(98525, kTod10, 0x00)})},
        CiaCase{"without it a tenth is six",
                lastTenthOfTheDay(0x00, {read(118229, kTod10, 0x09), read(118230, kTod10, 0x00)})},
        CiaCase{"a read of the hours freezes the four registers until the tenths are read",
                lastTenthOfTheDay(0x80, {read(90000, kTodHr, 0x91), read(100000, kTodSec, 0x59),
                                         read(100000, kTod10, 0x09), read(100000, kTodSec, 0x00)})},
        // The power line's phase goes on while the clock stands: after the
        // restart at 500,000 the fifth of its cycles is its 30th, at 591,149.
        CiaCase{"writing the hours stops the clock, writing the tenths starts it again",
                {write(0, kCra, 0x80), write(0, kTodHr, 0x01), read(500000, kTod10, 0x00), write(500000, kTod10, 0x05),
                 read(591148, kTod10, 0x05), read(591149, kTod10, 0x06)}},
        CiaCase{"the alarm raises flag bit 2 and the interrupt",
                {write(0, kCra, 0x80), write(0, kCrb, 0x80), write(0, kTodHr, 0x01), write(0, kTodMin, 0x00),
                 write(0, kTodSec, 0x00), write(0, kTod10, 0x01), write(0, kCrb, 0x00), write(0, kTodHr, 0x01),
                 write(0, kTodMin, 0x00), write(0, kTodSec, 0x00), write(0, kTod10, 0x00), write(0, kIcr, 0x84),
                 next(98000, 98526), interrupt(98525, false), interrupt(98526, true), read(98526, kIcr, 0x84)}}),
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
  EXPECT_EQ(readCia(cia, kPra, 0, {serialBusPins(cia), 0xFF}), 0x97);
  EXPECT_EQ(readCia(cia, kDdra, 0), 0x3F);
  EXPECT_EQ(ciaPortA(cia) & 0x03, 0x03);  // bank bits inverted: 3 is bank 0
  EXPECT_EQ(ciaNextEvent(cia), kNoEvent);
  writeCia(cia, kPra, 0x07, 1);
  EXPECT_EQ(readCia(cia, kPra, 1, {serialBusPins(cia), 0xFF}), 0xC7);
  writeCia(cia, kPra, 0x27, 2);
  EXPECT_EQ(readCia(cia, kPra, 2, {serialBusPins(cia), 0xFF}), 0x67);
}

}  // namespace
}  // namespace morva
