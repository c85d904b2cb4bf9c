#include "machine/cia.h"

#include <algorithm>

#include "machine/pal.h"

namespace morva {
namespace {

// The control register's bits.
constexpr uint8_t kStart = 0x01;
constexpr uint8_t kPbOn = 0x02;      // the timer's output on port B
constexpr uint8_t kToggleMode = 0x04;
constexpr uint8_t kOneShot = 0x08;
constexpr uint8_t kForceLoad = 0x10;
constexpr uint8_t kFlagA = 0x01;
constexpr uint8_t kFlagB = 0x02;
constexpr uint8_t kInterruptBits = 0x1F;
// The older 6526 pulls its interrupt line a cycle after the flag's
// underflow, and two cycles after a mask write enables a flag already set.
constexpr uint64_t kLineDelayAfterUnderflow = 1;
constexpr uint64_t kLineDelayAfterMask = 2;

// A timer's state, one bit per condition and per cycle of delay: the
// control register's start, one-shot and force load as written, whether
// the timer counts cycles, and a count pulse from outside (timer A's
// underflow for timer B) in the cycle it comes; then those conditions one
// and two cycles on.  A count happens in a cycle whose kCount3 is set.
enum : uint32_t {
  kStateStart = 0x01,
  kStateStep = 0x04,
  kStateOneShot = 0x08,
  kStateForceLoad = 0x10,
  kStatePhi2 = 0x20,
  kStateControl = kStateStart | kStateOneShot | kStateForceLoad | kStatePhi2,
  kCount2 = 0x100,
  kCount3 = 0x200,
  kStepCounted = 0x400,  // a step from outside came a cycle ago
  kOneShot1 = kStateOneShot << 8,
  kOneShot2 = kStateOneShot << 16,
  kLoad1 = kStateForceLoad << 8,
  kLoad2 = kStateForceLoad << 16,
  kUnderflowed = 0x80000000,  // the cycle of an underflow (port B's pulse)
  kLoaded = 0x40000000,       // the cycle of a load: a latch written now goes on to the counter
};

// Does the timer count cycles, from its control register: timer A unless
// it counts CNT (CRA bit 5), timer B only in mode 0 of CRB bits 5 and 6.
bool countsCycles(uint8_t control, bool isB) {
  return isB ? (control & 0x60) == 0 : (control & 0x20) == 0;
}

// Does timer B count timer A's underflows (alone, or while CNT is high,
// which it always is here)?
bool countsUnderflowsOfA(const CiaTimer& b) { return (b.control & 0x40) != 0; }

uint32_t controlState(uint8_t control, bool isB) {
  return (control & (kStart | kOneShot | kForceLoad)) | (countsCycles(control, isB) ? uint32_t{kStatePhi2} : 0u);
}

// A timer counting cycles with no delay in flight, or one at rest; the
// chip can be counted forward in one step over such cycles.
constexpr uint32_t kSteadyCounting = kStateStart | kStatePhi2 | kCount2 | kCount3;
constexpr uint32_t kInFlight = kStateStep | kStepCounted | kStateForceLoad | kLoad1 | kLoad2 | kUnderflowed | kLoaded;

bool oneShotSettled(uint32_t state) {
  const bool set = (state & kStateOneShot) != 0;
  return ((state & kOneShot1) != 0) == set && ((state & kOneShot2) != 0) == set;
}

bool counting(const CiaTimer& t) { return (t.state & kSteadyCounting) == kSteadyCounting; }

bool steady(const CiaTimer& t) {
  if ((t.state & kInFlight) != 0 || !oneShotSettled(t.state)) return false;
  if (counting(t)) return true;
  const bool startsCounting = (t.state & (kStateStart | kStatePhi2)) == (kStateStart | kStatePhi2);
  return !startsCounting && (t.state & (kCount2 | kCount3)) == 0;
}

// One cycle of a timer; true at its underflow.
bool clockTimer(CiaTimer& t) {
  const uint32_t old = t.state;
  const bool stepAtZero = (old & kStepCounted) != 0 && t.counter == 0;
  if ((old & kCount3) != 0 && t.counter != 0) --t.counter;
  uint32_t next = old & (kStateStart | kStateOneShot | kStatePhi2);
  if ((old & (kStateStart | kStatePhi2)) == (kStateStart | kStatePhi2)) next |= kCount2;
  if ((old & kCount2) != 0 || ((old & kStepCounted) != 0 && !stepAtZero)) next |= kCount3;
  if ((old & (kStateStep | kStateStart)) == (kStateStep | kStateStart)) next |= kStepCounted;
  next |= (old & (kStateForceLoad | kStateOneShot | kLoad1 | kOneShot1)) << 8;
  t.state = next;
  bool underflow = false;
  if ((t.counter == 0 && (t.state & kCount3) != 0) || stepAtZero) {
    underflow = true;
    t.state |= kLoad2 | kUnderflowed;
    if ((t.state & (kOneShot1 | kOneShot2)) != 0) {
      t.state &= ~(kStateStart | kCount2);
      t.control &= static_cast<uint8_t>(~kStart);
    }
    t.toggle = !t.toggle;  // in every mode: the level shows once toggle mode is chosen
  }
  if ((t.state & kLoad2) != 0) {
    t.counter = t.latch;
    t.state &= ~(kLoad2 | kCount3);  // the cycle after a load does not count
    t.state |= kLoaded;
  }
  return underflow;
}

void raise(Cia& cia, uint8_t flag, uint64_t at) {
  cia.flags |= flag;
  if ((cia.flags & cia.mask) != 0 && !cia.line) cia.lineFalls = std::min(cia.lineFalls, at + kLineDelayAfterUnderflow);
}

// The time of day clock: the power line's cycles, and a BCD count.
constexpr uint64_t kPowerLineHz = 50;
constexpr uint8_t kFlagAlarm = 0x04;
constexpr uint8_t kTodFiftyHz = 0x80;  // CRA bit 7
constexpr uint8_t kCrbAlarm = 0x80;    // CRB bit 7: writes set the alarm

uint64_t powerLineCycles(uint64_t cycle) { return cycle * kPowerLineHz / kCyclesPerSecond; }
uint64_t powerLineCycleAt(uint64_t n) { return (n * kCyclesPerSecond + kPowerLineHz - 1) / kPowerLineHz; }

// A BCD digit pair counted up; true when it passed `last` and started again at `first`.
bool bcdStep(uint8_t& v, uint8_t first, uint8_t last) {
  if (v == last) {
    v = first;
    return true;
  }
  v = static_cast<uint8_t>((v & 0x0F) == 9 ? (v & 0xF0) + 0x10 : v + 1);
  return false;
}

void countTenth(Cia& cia, uint64_t at) {
  uint8_t* t = cia.timeOfDay;
  if (bcdStep(t[0], 0x00, 0x09) && bcdStep(t[1], 0x00, 0x59) && bcdStep(t[2], 0x00, 0x59)) {
    // 12-hour hours: 11 to 12 turns AM and PM, 12 goes on to 1.
    uint8_t hours = t[3] & 0x1F;
    const uint8_t pm = t[3] & 0x80;
    if (hours == 0x11) {
      t[3] = static_cast<uint8_t>(0x12 | (pm ^ 0x80));
    } else {
      bcdStep(hours, 0x01, 0x12);
      t[3] = static_cast<uint8_t>(hours | pm);
    }
  }
  if (std::equal(t, t + 4, cia.alarm)) raise(cia, kFlagAlarm, at);
}

void catchUpTimeOfDay(Cia& cia, uint64_t from, uint64_t to) {
  if (!cia.todRunning) return;
  const uint8_t perTenth = (cia.timerA.control & kTodFiftyHz) != 0 ? 5 : 6;
  for (uint64_t n = powerLineCycles(from) + 1; n <= powerLineCycles(to); ++n) {
    if (++cia.todPrescaler < perTenth) continue;
    cia.todPrescaler = 0;
    countTenth(cia, powerLineCycleAt(n));
  }
}

uint8_t readTimeOfDay(Cia& cia, unsigned reg) {
  if (reg == 3 && !cia.todLatched) {  // the hours freeze all four until the tenths are read
    std::copy(cia.timeOfDay, cia.timeOfDay + 4, cia.todLatch);
    cia.todLatched = true;
  }
  const uint8_t value = cia.todLatched ? cia.todLatch[reg] : cia.timeOfDay[reg];
  if (reg == 0) cia.todLatched = false;
  return value;
}

void writeTimeOfDay(Cia& cia, unsigned reg, uint8_t value) {
  constexpr uint8_t kBits[4] = {0x0F, 0x7F, 0x7F, 0x9F};
  value &= kBits[reg];
  if ((cia.timerB.control & kCrbAlarm) != 0) {
    cia.alarm[reg] = value;
    return;
  }
  cia.timeOfDay[reg] = value;
  if (reg == 3) cia.todRunning = false;
  if (reg == 0) {
    cia.todRunning = true;
    cia.todPrescaler = 0;
  }
}

// One cycle of the chip: the line that was to fall now, then the timers.
void clockCia(Cia& cia, uint64_t cycle) {
  if (cia.lineFalls == cycle) {
    cia.line = true;
    cia.lineSince = cycle;
    ++cia.pulls;
    cia.lineFalls = UINT64_MAX;
  }
  const bool underflowA = clockTimer(cia.timerA);
  if (underflowA) {
    raise(cia, kFlagA, cycle);
    if (countsUnderflowsOfA(cia.timerB)) cia.timerB.state |= kStateStep;
  }
  if (clockTimer(cia.timerB)) raise(cia, kFlagB, cycle);
}

void writeLatchLow(CiaTimer& t, uint8_t value) {
  t.latch = static_cast<uint16_t>((t.latch & 0xFF00) | value);
  if ((t.state & kLoaded) != 0) t.counter = t.latch;
}

// The high byte loads a stopped timer, in the next cycle.
void writeLatchHigh(CiaTimer& t, uint8_t value) {
  t.latch = static_cast<uint16_t>((t.latch & 0x00FF) | (value << 8));
  if ((t.state & kLoaded) != 0) {
    t.counter = t.latch;
  } else if ((t.state & kStateStart) == 0) {
    t.state |= kLoad1;
  }
}

void writeControl(CiaTimer& t, uint8_t value, bool isB) {
  if ((value & kStart) != 0 && (t.control & kStart) == 0) t.toggle = true;  // a start sets the toggle
  t.state = (t.state & ~kStateControl) | controlState(value, isB);
  t.control = static_cast<uint8_t>(value & ~kForceLoad);
}

// Port B's bits 6 and 7 where the timers drive them.
uint8_t timerOutputs(const Cia& cia, uint8_t port) {
  const CiaTimer* timers[2] = {&cia.timerA, &cia.timerB};
  for (unsigned k = 0; k < 2; ++k) {
    const CiaTimer& t = *timers[k];
    if ((t.control & kPbOn) == 0) continue;
    const uint8_t bit = static_cast<uint8_t>(0x40 << k);
    const bool high = (t.control & kToggleMode) != 0 ? t.toggle : (t.state & kUnderflowed) != 0;
    port = static_cast<uint8_t>(high ? (port | bit) : (port & ~bit));
  }
  return port;
}

uint8_t low(uint16_t word) { return static_cast<uint8_t>(word & 0xFF); }
uint8_t high(uint16_t word) { return static_cast<uint8_t>(word >> 8); }

}  // namespace

void catchUpCia(Cia& cia, uint64_t now) {
  if (cia.time < now) catchUpTimeOfDay(cia, cia.time, now);
  while (cia.time < now) {
    // Over cycles where nothing but steady counting happens, count in one step
    // to a cycle before the next underflow or the line's fall.
    if (steady(cia.timerA) && steady(cia.timerB)) {
      uint64_t skip = now - cia.time;
      for (const CiaTimer* t : {&cia.timerA, &cia.timerB}) {
        if (counting(*t)) skip = std::min<uint64_t>(skip, t->counter > 1 ? t->counter - 1u : 0u);
      }
      if (cia.lineFalls != UINT64_MAX) skip = std::min(skip, cia.lineFalls - cia.time - 1);
      if (skip > 0) {
        for (CiaTimer* t : {&cia.timerA, &cia.timerB}) {
          if (counting(*t)) t->counter = static_cast<uint16_t>(t->counter - skip);
        }
        cia.time += skip;
        continue;
      }
    }
    ++cia.time;
    clockCia(cia, cia.time);
  }
}

uint8_t readCia(Cia& cia, unsigned reg, uint64_t now, CiaPins pins) {
  catchUpCia(cia, now);
  switch (reg & 0x0F) {
    case 0x0: return ciaPortA(cia) & pins.a;
    case 0x1: return timerOutputs(cia, ciaPortB(cia)) & pins.b;
    case 0x2: return cia.directionA;
    case 0x3: return cia.directionB;
    case 0x4: return low(cia.timerA.counter);
    case 0x5: return high(cia.timerA.counter);
    case 0x6: return low(cia.timerB.counter);
    case 0x7: return high(cia.timerB.counter);
    case 0x8: case 0x9: case 0xA: case 0xB: return readTimeOfDay(cia, reg & 3);
    case 0xC: return cia.serial;
    case 0xD: {
      const uint8_t value = static_cast<uint8_t>(cia.flags | (cia.line ? 0x80 : 0x00));
      cia.flags = 0;
      cia.line = false;
      cia.lineFalls = UINT64_MAX;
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
    case 0x8: case 0x9: case 0xA: case 0xB: writeTimeOfDay(cia, reg & 3, value); break;
    case 0xC: cia.serial = value; break;
    case 0xD:
      if ((value & 0x80) != 0) {
        cia.mask |= value & kInterruptBits;
      } else {
        cia.mask &= static_cast<uint8_t>(~value & kInterruptBits);
      }
      if ((cia.flags & cia.mask) != 0 && !cia.line) cia.lineFalls = std::min(cia.lineFalls, now + kLineDelayAfterMask);
      break;
    case 0xE: writeControl(cia.timerA, value, false); break;
    default: writeControl(cia.timerB, value, true); break;
  }
}

uint8_t ciaPortA(const Cia& cia) { return static_cast<uint8_t>(cia.portA | ~cia.directionA); }
uint8_t ciaPortB(const Cia& cia) { return static_cast<uint8_t>(cia.portB | ~cia.directionB); }

bool ciaInterrupt(const Cia& cia) { return cia.line && (cia.flags & cia.mask) != 0; }

uint64_t ciaNextEvent(const Cia& cia) {
  if (cia.line) return kNoEvent;
  if (cia.lineFalls != UINT64_MAX) return cia.lineFalls;
  if (cia.mask == 0) return kNoEvent;
  // A timer's underflow raises its flag; the line falls a cycle later.
  const uint8_t waiting = cia.mask & static_cast<uint8_t>(~cia.flags);
  uint64_t next = kNoEvent;
  if ((waiting & kFlagAlarm) != 0 && cia.todRunning) next = powerLineCycleAt(powerLineCycles(cia.time) + 1) + 1;
  auto underflowOf = [&](const CiaTimer& t) -> uint64_t {
    if (counting(t) && steady(t)) return cia.time + std::max<uint16_t>(t.counter, 1);
    if (steady(t)) return kNoEvent;
    return cia.time + 1;  // a delay in flight: look again at the next cycle
  };
  const uint64_t underflowA = underflowOf(cia.timerA);
  if ((waiting & kFlagA) != 0 && underflowA != kNoEvent) next = std::min(next, underflowA + 1);
  if ((waiting & kFlagB) != 0) {
    uint64_t b = underflowOf(cia.timerB);
    if (b == kNoEvent && countsUnderflowsOfA(cia.timerB) && (cia.timerB.state & kStateStart) != 0) {
      b = underflowA;  // B counts at A's underflows: look then
    }
    if (b != kNoEvent) next = std::min(next, b + 1);
  }
  return next;
}

Cia kernalCia1() {
  Cia cia;
  cia.portA = 0x7F;  // the keyboard scan leaves column 7 selected
  cia.directionA = 0xFF;
  cia.timerA = {0x4025, 0x4025, kStart, kSteadyCounting, false};
  cia.timerB.control = kOneShot;
  cia.timerB.state = controlState(kOneShot, true) | kOneShot1 | kOneShot2;
  cia.mask = kFlagA;
  return cia;
}

Cia kernalCia2() {
  Cia cia;
  cia.portA = 0x17;
  cia.directionA = 0x3F;
  for (CiaTimer* t : {&cia.timerA, &cia.timerB}) {
    t->control = kOneShot;
    t->state = controlState(kOneShot, t == &cia.timerB) | kOneShot1 | kOneShot2;
  }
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
