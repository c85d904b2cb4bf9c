#include "machine/cia.h"

#include <algorithm>

#include "machine/pal.h"

namespace morva {
namespace {

constexpr uint8_t kStart = 0x01;
constexpr uint8_t kOneShot = 0x08;
constexpr uint8_t kForceLoad = 0x10;
constexpr uint8_t kFlagA = 0x01;
constexpr uint8_t kFlagB = 0x02;
constexpr uint8_t kInterruptBits = 0x1F;

// What a timer counts, from its control register: timer A cycles or CNT
// edges (CRA bit 5), timer B cycles, CNT edges, or timer A's underflows
// (alone or while CNT is high; CNT never moves here and stays high).
enum class Source { kCycles, kCnt, kUnderflowsOfA };

Source sourceOfA(const CiaTimer& a) { return (a.control & 0x20) != 0 ? Source::kCnt : Source::kCycles; }

Source sourceOfB(const CiaTimer& b) {
  constexpr Source kByMode[4] = {Source::kCycles, Source::kCnt, Source::kUnderflowsOfA, Source::kUnderflowsOfA};
  return kByMode[(b.control >> 5) & 3];
}

bool running(const CiaTimer& t) { return (t.control & kStart) != 0; }
bool oneShot(const CiaTimer& t) { return (t.control & kOneShot) != 0; }

// Counts a timer down by `ticks`; returns how often it underflowed.
uint64_t countDown(CiaTimer& t, uint64_t ticks) {
  if (!running(t) || ticks <= t.counter) {
    if (running(t)) t.counter = static_cast<uint16_t>(t.counter - ticks);
    return 0;
  }
  const uint64_t afterFirst = ticks - t.counter - 1;
  if (oneShot(t)) {
    t.counter = t.latch;
    t.control &= static_cast<uint8_t>(~kStart);
    return 1;
  }
  const uint64_t period = uint64_t{t.latch} + 1;
  t.counter = static_cast<uint16_t>(t.latch - afterFirst % period);
  return 1 + afterFirst / period;
}

// The cycle of timer A's first underflow after the catch-up, or kNoEvent.
uint64_t nextUnderflowOfA(const Cia& cia) {
  const CiaTimer& a = cia.timerA;
  if (!running(a) || sourceOfA(a) != Source::kCycles) return kNoEvent;
  return cia.time + a.counter + 1;
}

uint64_t nextUnderflowOfB(const Cia& cia) {
  const CiaTimer& a = cia.timerA;
  const CiaTimer& b = cia.timerB;
  if (!running(b)) return kNoEvent;
  switch (sourceOfB(b)) {
    case Source::kCycles:
      return cia.time + b.counter + 1;
    case Source::kCnt:
      return kNoEvent;
    case Source::kUnderflowsOfA: {
      const uint64_t first = nextUnderflowOfA(cia);
      if (first == kNoEvent || b.counter == 0) return first;
      if (oneShot(a)) return kNoEvent;  // A stops after the one B needs more than
      return first + uint64_t{b.counter} * (uint64_t{a.latch} + 1);
    }
  }
  return kNoEvent;
}

void writeLatchLow(CiaTimer& t, uint8_t value) { t.latch = static_cast<uint16_t>((t.latch & 0xFF00) | value); }

// The high byte loads a stopped timer; in one-shot mode it also starts it,
// as the chip's data sheet has it.
void writeLatchHigh(CiaTimer& t, uint8_t value) {
  t.latch = static_cast<uint16_t>((t.latch & 0x00FF) | (value << 8));
  if (running(t)) return;
  t.counter = t.latch;
  if (oneShot(t)) t.control |= kStart;
}

void writeControl(CiaTimer& t, uint8_t value) {
  t.control = static_cast<uint8_t>(value & ~kForceLoad);
  if ((value & kForceLoad) != 0) t.counter = t.latch;
}

uint8_t low(uint16_t word) { return static_cast<uint8_t>(word & 0xFF); }
uint8_t high(uint16_t word) { return static_cast<uint8_t>(word >> 8); }

}  // namespace

void catchUpCia(Cia& cia, uint64_t now) {
  if (now <= cia.time) return;
  const uint64_t ticks = now - cia.time;
  const uint64_t underflowsA = sourceOfA(cia.timerA) == Source::kCycles ? countDown(cia.timerA, ticks) : 0;
  uint64_t ticksB = 0;
  switch (sourceOfB(cia.timerB)) {
    case Source::kCycles: ticksB = ticks; break;
    case Source::kCnt: ticksB = 0; break;
    case Source::kUnderflowsOfA: ticksB = underflowsA; break;
  }
  const uint64_t underflowsB = countDown(cia.timerB, ticksB);
  if (underflowsA != 0) cia.flags |= kFlagA;
  if (underflowsB != 0) cia.flags |= kFlagB;
  cia.time = now;
}

uint8_t readCia(Cia& cia, unsigned reg, uint64_t now, uint8_t pinsA, uint8_t pinsB) {
  catchUpCia(cia, now);
  switch (reg & 0x0F) {
    case 0x0: return ciaPortA(cia) & pinsA;
    case 0x1: return ciaPortB(cia) & pinsB;
    case 0x2: return cia.directionA;
    case 0x3: return cia.directionB;
    case 0x4: return low(cia.timerA.counter);
    case 0x5: return high(cia.timerA.counter);
    case 0x6: return low(cia.timerB.counter);
    case 0x7: return high(cia.timerB.counter);
    case 0x8: case 0x9: case 0xA: case 0xB: return cia.timeOfDay[reg & 3];
    case 0xC: return cia.serial;
    case 0xD: {
      const uint8_t value = static_cast<uint8_t>(cia.flags | (ciaInterrupt(cia) ? 0x80 : 0x00));
      cia.flags = 0;
      return value;
    }
    case 0xE: return cia.timerA.control;
    default: return cia.timerB.control;
  }
}

void writeCia(Cia& cia, unsigned reg, uint8_t value, uint64_t now) {
  catchUpCia(cia, now);
  switch (reg & 0x0F) {
    case 0x0: cia.portA = value; break;
    case 0x1: cia.portB = value; break;
    case 0x2: cia.directionA = value; break;
    case 0x3: cia.directionB = value; break;
    case 0x4: writeLatchLow(cia.timerA, value); break;
    case 0x5: writeLatchHigh(cia.timerA, value); break;
    case 0x6: writeLatchLow(cia.timerB, value); break;
    case 0x7: writeLatchHigh(cia.timerB, value); break;
    case 0x8: case 0x9: case 0xA: case 0xB: cia.timeOfDay[reg & 3] = value; break;
    case 0xC: cia.serial = value; break;
    case 0xD:
      if ((value & 0x80) != 0) {
        cia.mask |= value & kInterruptBits;
      } else {
        cia.mask &= static_cast<uint8_t>(~value & kInterruptBits);
      }
      break;
    case 0xE: writeControl(cia.timerA, value); break;
    default: writeControl(cia.timerB, value); break;
  }
}

uint8_t ciaPortA(const Cia& cia) { return static_cast<uint8_t>(cia.portA | ~cia.directionA); }
uint8_t ciaPortB(const Cia& cia) { return static_cast<uint8_t>(cia.portB | ~cia.directionB); }

bool ciaInterrupt(const Cia& cia) { return (cia.flags & cia.mask) != 0; }

uint64_t ciaNextEvent(const Cia& cia) {
  uint64_t next = kNoEvent;
  const uint8_t waiting = cia.mask & static_cast<uint8_t>(~cia.flags);
  if ((waiting & kFlagA) != 0) next = std::min(next, nextUnderflowOfA(cia));
  if ((waiting & kFlagB) != 0) next = std::min(next, nextUnderflowOfB(cia));
  return next;
}

Cia kernalCia1() {
  Cia cia;
  cia.portA = 0x7F;  // the keyboard scan leaves column 7 selected
  cia.directionA = 0xFF;
  cia.timerA = {0x4025, 0x4025, kStart};
  cia.timerB.control = kOneShot;
  cia.mask = kFlagA;
  return cia;
}

Cia kernalCia2() {
  Cia cia;
  cia.portA = 0x17;
  cia.directionA = 0x3F;
  cia.timerA.control = kOneShot;
  cia.timerB.control = kOneShot;
  return cia;
}

uint8_t serialBusPins(const Cia& cia2) {
  const uint8_t drive = ciaPortA(cia2);
  uint8_t pins = 0xFF;
  if ((drive & 0x10) != 0) pins &= 0xBF;  // clock out pulls clock in low
  if ((drive & 0x20) != 0) pins &= 0x7F;  // data out pulls data in low
  return pins;
}

}  // namespace morva
