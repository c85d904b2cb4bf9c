// The NMOS 6510 processor: its registers, and one step that carries out
// the instruction at the program counter as the instruction table
// describes it, on any bus (plain RAM, or the C64's memory map).
#pragma once

#include <array>
#include <cstdint>
#include <utility>

#include "trace/instructions.h"

namespace morva {

// The status register's bits.  B exists only on the stack: PHP and BRK push
// it set, IRQ and NMI clear; bit 5 always reads as set.
enum : uint8_t {
  kFlagC = 0x01,
  kFlagZ = 0x02,
  kFlagI = 0x04,
  kFlagD = 0x08,
  kFlagB = 0x10,
  kFlagU = 0x20,
  kFlagV = 0x40,
  kFlagN = 0x80,
};

struct Cpu {
  uint16_t pc = 0;
  uint8_t a = 0;
  uint8_t x = 0;
  uint8_t y = 0;
  uint8_t s = 0xFF;
  uint8_t p = kFlagU | kFlagI;  // never holds B
  // I as it was before the last CLI, SEI or PLP: those change the mask in
  // their last cycle, after the processor polled the interrupt lines, so
  // the poll at their end still sees the old mask.
  uint8_t maskBefore = kFlagI;
  // The clock at the end of the last taken branch that stayed in its page:
  // such a branch polls the interrupt lines a cycle early.
  uint64_t shortBranchEnd = UINT64_MAX;
  // The clock at the end of the last BRK: an NMI that falls during it takes
  // over its vector.
  uint64_t brkEnd = UINT64_MAX;
};

// The hardware vectors.
constexpr uint16_t kNmiVector = 0xFFFA;
constexpr uint16_t kResetVector = 0xFFFC;
constexpr uint16_t kIrqVector = 0xFFFE;

// How far back a taken branch may go for the run to look at the loop it
// closes: a loop that waits for the interrupt to change a cell is a few
// instructions long.
constexpr uint16_t kShortLoopBytes = 16;

// What a step leaves for the run to decide.
enum class StepResult : uint8_t {
  kGoOn,
  kSelfLoop,  // a jump or a taken branch to its own address; pc stays there
  kLoopBack,  // a taken branch back over kShortLoopBytes at most; pc is its target
  kJammed,    // a JAM opcode; pc stays at it
  kMaskChanged,  // RTI may have let a waiting interrupt in
  kMaskLate,     // CLI, SEI or PLP: the new mask counts after the next instruction
};

// The ANE and LXA operations mix A with a value the chip does not define;
// this is the one most often documented for the 6510 in a C64.
constexpr uint8_t kUnstableMagic = 0xEE;

// A bus gives the processor its memory:
//   uint8_t fetchOpcode(uint16_t)  an instruction's opcode, at its first cycle
//   uint8_t fetch(uint16_t)  an instruction's own bytes (opcode and operand)
//   uint8_t read(uint16_t)   a data read (operand, pointer, stack, vector)
//   uint8_t readToModify(uint16_t)  a read-modify-write's read
//   void write(uint16_t, uint8_t)
//   void modify(uint16_t, uint8_t old, uint8_t now)  a read-modify-write's
//                            two writes: the unchanged value, then the new
//   uint64_t clock           cycles; a step adds its instruction's cycles
//                            before it touches data, so that an access sees
//                            the clock at the instruction's end
namespace cpu_detail {

inline void setNZ(Cpu& c, uint8_t v) {
  c.p = static_cast<uint8_t>((c.p & ~(kFlagN | kFlagZ)) | (v & kFlagN) | (v == 0 ? kFlagZ : 0));
}

inline void setFlag(Cpu& c, uint8_t flag, bool on) {
  c.p = static_cast<uint8_t>(on ? (c.p | flag) : (c.p & ~flag));
}

inline void adc(Cpu& c, uint8_t m) {
  const unsigned a = c.a;
  const unsigned carry = c.p & kFlagC;
  const unsigned binary = a + m + carry;
  if (!(c.p & kFlagD)) {
    setFlag(c, kFlagV, (~(a ^ m) & (a ^ binary) & 0x80) != 0);
    setFlag(c, kFlagC, binary > 0xFF);
    c.a = static_cast<uint8_t>(binary);
    setNZ(c, c.a);
    return;
  }
  // NMOS decimal: Z from the binary sum, N and V from the sum after the low
  // digit's adjustment, C from the sum after the high digit's.
  unsigned low = (a & 0x0F) + (m & 0x0F) + carry;
  if (low > 0x09) low = ((low + 0x06) & 0x0F) + 0x10;
  unsigned sum = (a & 0xF0) + (m & 0xF0) + low;
  setFlag(c, kFlagZ, (binary & 0xFF) == 0);
  setFlag(c, kFlagN, (sum & 0x80) != 0);
  setFlag(c, kFlagV, (~(a ^ m) & (a ^ sum) & 0x80) != 0);
  if ((sum & 0x1F0) > 0x90) sum += 0x60;
  setFlag(c, kFlagC, (sum & 0xFF0) > 0xF0);
  c.a = static_cast<uint8_t>(sum);
}

inline void sbc(Cpu& c, uint8_t m) {
  const unsigned a = c.a;
  const unsigned borrow = (c.p & kFlagC) ? 0 : 1;
  const unsigned binary = a - m - borrow;
  // Every flag comes from the binary difference, also in decimal mode.
  setFlag(c, kFlagV, ((a ^ binary) & (a ^ m) & 0x80) != 0);
  setFlag(c, kFlagC, binary < 0x100);
  setNZ(c, static_cast<uint8_t>(binary));
  if (!(c.p & kFlagD)) {
    c.a = static_cast<uint8_t>(binary);
    return;
  }
  unsigned low = (a & 0x0F) - (m & 0x0F) - borrow;
  unsigned result = (low & 0x10) ? (((low - 6) & 0x0F) | ((a & 0xF0) - (m & 0xF0) - 0x10))
                                 : ((low & 0x0F) | ((a & 0xF0) - (m & 0xF0)));
  if (result & 0x100) result -= 0x60;
  c.a = static_cast<uint8_t>(result);
}

inline void compare(Cpu& c, uint8_t reg, uint8_t m) {
  const unsigned difference = static_cast<unsigned>(reg) - m;
  setFlag(c, kFlagC, reg >= m);
  setNZ(c, static_cast<uint8_t>(difference));
}

inline uint8_t asl(Cpu& c, uint8_t v) {
  setFlag(c, kFlagC, (v & 0x80) != 0);
  v = static_cast<uint8_t>(v << 1);
  setNZ(c, v);
  return v;
}

inline uint8_t lsr(Cpu& c, uint8_t v) {
  setFlag(c, kFlagC, (v & 0x01) != 0);
  v = static_cast<uint8_t>(v >> 1);
  setNZ(c, v);
  return v;
}

inline uint8_t rol(Cpu& c, uint8_t v) {
  const uint8_t r = static_cast<uint8_t>((v << 1) | (c.p & kFlagC));
  setFlag(c, kFlagC, (v & 0x80) != 0);
  setNZ(c, r);
  return r;
}

inline uint8_t ror(Cpu& c, uint8_t v) {
  const uint8_t r = static_cast<uint8_t>((v >> 1) | ((c.p & kFlagC) << 7));
  setFlag(c, kFlagC, (v & 0x01) != 0);
  setNZ(c, r);
  return r;
}

// ARR: AND, then ROR through carry, with its own flags; in decimal mode
// the NMOS part adjusts both digits as it does.
inline void arr(Cpu& c, uint8_t m) {
  const unsigned t = c.a & m;
  const unsigned carryIn = (c.p & kFlagC) ? 0x80 : 0;
  unsigned r = (t >> 1) | carryIn;
  if (!(c.p & kFlagD)) {
    setNZ(c, static_cast<uint8_t>(r));
    setFlag(c, kFlagC, (r & 0x40) != 0);
    setFlag(c, kFlagV, (((r >> 6) ^ (r >> 5)) & 1) != 0);
    c.a = static_cast<uint8_t>(r);
    return;
  }
  setFlag(c, kFlagN, carryIn != 0);
  setFlag(c, kFlagZ, r == 0);
  setFlag(c, kFlagV, ((t ^ r) & 0x40) != 0);
  if ((t & 0x0F) + (t & 0x01) > 0x05) r = (r & 0xF0) | ((r + 0x06) & 0x0F);
  const bool high = (t & 0xF0) + (t & 0x10) > 0x50;
  if (high) r = (r & 0x0F) | ((r + 0x60) & 0xF0);
  setFlag(c, kFlagC, high);
  c.a = static_cast<uint8_t>(r);
}

template <class Bus>
inline void push(Cpu& c, Bus& b, uint8_t v) {
  b.write(static_cast<uint16_t>(0x100 | c.s), v);
  --c.s;
}

template <class Bus>
inline uint8_t pull(Cpu& c, Bus& b) {
  ++c.s;
  return b.read(static_cast<uint16_t>(0x100 | c.s));
}

template <class Bus>
inline uint16_t readVector(Bus& b, uint16_t at) {
  const uint8_t low = b.read(at);
  return static_cast<uint16_t>(low | (b.read(static_cast<uint16_t>(at + 1)) << 8));
}

// A value kept by SHA, SHX, SHY and TAS: the register ANDed with the high
// byte of the base address plus one; across a page that value also
// becomes the high byte of the address written.
template <class Bus>
inline void storeHigh(Bus& b, uint16_t base, uint16_t address, uint8_t reg) {
  const uint8_t v = static_cast<uint8_t>(reg & ((base >> 8) + 1));
  if ((base ^ address) & 0xFF00) address = static_cast<uint16_t>((v << 8) | (address & 0xFF));
  b.write(address, v);
}

template <uint8_t Opcode, class Bus>
StepResult execute(Cpu& c, Bus& b) {
  constexpr InstructionRow row = kInstructionTable[Opcode];
  constexpr Mode mode = row.cpuMode;
  constexpr Operation op = row.operation;
  constexpr bool indexedRead = row.crossing == PageCrossing::kIndexedRead;

  const uint16_t at = c.pc;
  b.clock += row.cycles;
  c.pc = static_cast<uint16_t>(at + kOperandShapes[static_cast<size_t>(mode)].length);

  // The operand's address (and, for indexed modes, the base before the index).
  uint16_t address = 0;
  uint16_t base = 0;
  if constexpr (mode == Mode::kZeroPage) {
    address = b.fetch(static_cast<uint16_t>(at + 1));
  } else if constexpr (mode == Mode::kZeroPageX || mode == Mode::kZeroPageY) {
    const uint8_t index = mode == Mode::kZeroPageX ? c.x : c.y;
    address = static_cast<uint8_t>(b.fetch(static_cast<uint16_t>(at + 1)) + index);
  } else if constexpr (mode == Mode::kIndirectX) {
    const uint8_t pointer = static_cast<uint8_t>(b.fetch(static_cast<uint16_t>(at + 1)) + c.x);
    const uint8_t low = b.read(pointer);
    address = static_cast<uint16_t>(low | (b.read(static_cast<uint8_t>(pointer + 1)) << 8));
  } else if constexpr (mode == Mode::kIndirectY) {
    const uint8_t pointer = b.fetch(static_cast<uint16_t>(at + 1));
    const uint8_t low = b.read(pointer);
    base = static_cast<uint16_t>(low | (b.read(static_cast<uint8_t>(pointer + 1)) << 8));
    address = static_cast<uint16_t>(base + c.y);
  } else if constexpr (op == Operation::kJsr) {
    // JSR reads its high byte only after the two pushes (below).
  } else if constexpr (mode == Mode::kAbsolute || mode == Mode::kAbsoluteX || mode == Mode::kAbsoluteY ||
                       mode == Mode::kIndirect) {
    const uint8_t low = b.fetch(static_cast<uint16_t>(at + 1));
    base = static_cast<uint16_t>(low | (b.fetch(static_cast<uint16_t>(at + 2)) << 8));
    if constexpr (mode == Mode::kAbsoluteX) {
      address = static_cast<uint16_t>(base + c.x);
    } else if constexpr (mode == Mode::kAbsoluteY) {
      address = static_cast<uint16_t>(base + c.y);
    } else {
      address = base;
    }
  }
  if constexpr (indexedRead) {
    if ((base ^ address) & 0xFF00) ++b.clock;
  }

  // The operand's value, for the operations that read one.
  auto load = [&]() -> uint8_t {
    if constexpr (mode == Mode::kImmediate) {
      return b.fetch(static_cast<uint16_t>(at + 1));
    } else if constexpr (mode == Mode::kAccumulator || mode == Mode::kImplied) {
      return c.a;
    } else {
      return b.read(address);
    }
  };
  // A read-modify-write on memory, or on A.
  auto modify = [&](auto change) -> uint8_t {
    if constexpr (mode == Mode::kAccumulator) {
      c.a = change(c.a);
      return c.a;
    } else {
      const uint8_t old = b.readToModify(address);
      const uint8_t now = change(old);
      b.modify(address, old, now);
      return now;
    }
  };
  auto branch = [&](bool taken) {
    if (!taken) return StepResult::kGoOn;
    const uint16_t target = static_cast<uint16_t>(branchTarget(at, b.fetch(static_cast<uint16_t>(at + 1))));
    if ((c.pc ^ target) & 0xFF00) {
      b.clock += 2;
    } else {
      b.clock += 1;
      c.shortBranchEnd = b.clock;
    }
    c.pc = target;
    if (target == at) return StepResult::kSelfLoop;
    return target < at && at - target <= kShortLoopBytes ? StepResult::kLoopBack : StepResult::kGoOn;
  };

  switch (op) {
    case Operation::kAdc: adc(c, load()); break;
    case Operation::kAnd: c.a &= load(); setNZ(c, c.a); break;
    case Operation::kAsl: modify([&](uint8_t v) { return asl(c, v); }); break;
    case Operation::kBcc: return branch(!(c.p & kFlagC));
    case Operation::kBcs: return branch((c.p & kFlagC) != 0);
    case Operation::kBeq: return branch((c.p & kFlagZ) != 0);
    case Operation::kBmi: return branch((c.p & kFlagN) != 0);
    case Operation::kBne: return branch(!(c.p & kFlagZ));
    case Operation::kBpl: return branch(!(c.p & kFlagN));
    case Operation::kBvc: return branch(!(c.p & kFlagV));
    case Operation::kBvs: return branch((c.p & kFlagV) != 0);
    case Operation::kBit: {
      const uint8_t m = load();
      c.p = static_cast<uint8_t>((c.p & ~(kFlagN | kFlagV | kFlagZ)) | (m & (kFlagN | kFlagV)) |
                                 ((c.a & m) == 0 ? kFlagZ : 0));
      break;
    }
    case Operation::kBrk: {
      const uint16_t next = static_cast<uint16_t>(at + 2);  // the byte after BRK is skipped
      push(c, b, static_cast<uint8_t>(next >> 8));
      push(c, b, static_cast<uint8_t>(next));
      push(c, b, static_cast<uint8_t>(c.p | kFlagB | kFlagU));
      c.p |= kFlagI;
      c.pc = readVector(b, kIrqVector);
      c.brkEnd = b.clock;
      break;
    }
    case Operation::kClc: c.p &= static_cast<uint8_t>(~kFlagC); break;
    case Operation::kCld: c.p &= static_cast<uint8_t>(~kFlagD); break;
    case Operation::kCli:
      c.maskBefore = c.p & kFlagI;
      c.p &= static_cast<uint8_t>(~kFlagI);
      return StepResult::kMaskLate;
    case Operation::kClv: c.p &= static_cast<uint8_t>(~kFlagV); break;
    case Operation::kCmp: compare(c, c.a, load()); break;
    case Operation::kCpx: compare(c, c.x, load()); break;
    case Operation::kCpy: compare(c, c.y, load()); break;
    case Operation::kDec: modify([&](uint8_t v) { v = static_cast<uint8_t>(v - 1); setNZ(c, v); return v; }); break;
    case Operation::kDex: --c.x; setNZ(c, c.x); break;
    case Operation::kDey: --c.y; setNZ(c, c.y); break;
    case Operation::kEor: c.a ^= load(); setNZ(c, c.a); break;
    case Operation::kInc: modify([&](uint8_t v) { v = static_cast<uint8_t>(v + 1); setNZ(c, v); return v; }); break;
    case Operation::kInx: ++c.x; setNZ(c, c.x); break;
    case Operation::kIny: ++c.y; setNZ(c, c.y); break;
    case Operation::kJmp:
      if constexpr (mode == Mode::kIndirect) {
        // The pointer's high byte comes from the start of its own page.
        const uint8_t low = b.read(base);
        c.pc = static_cast<uint16_t>(low | (b.read(static_cast<uint16_t>((base & 0xFF00) | ((base + 1) & 0xFF))) << 8));
      } else {
        c.pc = base;
      }
      return c.pc == at ? StepResult::kSelfLoop : StepResult::kGoOn;
    case Operation::kJsr: {
      // The 6502's order: the low byte, the return address pushed, then the
      // high byte, which a JSR in the stack page may just have overwritten.
      const uint16_t last = static_cast<uint16_t>(at + 2);
      const uint8_t low = b.fetch(static_cast<uint16_t>(at + 1));
      push(c, b, static_cast<uint8_t>(last >> 8));
      push(c, b, static_cast<uint8_t>(last));
      c.pc = static_cast<uint16_t>(low | (b.fetch(last) << 8));
      break;
    }
    case Operation::kLda: c.a = load(); setNZ(c, c.a); break;
    case Operation::kLdx: c.x = load(); setNZ(c, c.x); break;
    case Operation::kLdy: c.y = load(); setNZ(c, c.y); break;
    case Operation::kLsr: modify([&](uint8_t v) { return lsr(c, v); }); break;
    case Operation::kNop:
      if constexpr (addressesMemory(mode)) load();  // the read happens (and may touch I/O)
      break;
    case Operation::kOra: c.a |= load(); setNZ(c, c.a); break;
    case Operation::kPha: push(c, b, c.a); break;
    case Operation::kPhp: push(c, b, static_cast<uint8_t>(c.p | kFlagB | kFlagU)); break;
    case Operation::kPla: c.a = pull(c, b); setNZ(c, c.a); break;
    case Operation::kPlp:
      c.maskBefore = c.p & kFlagI;
      c.p = static_cast<uint8_t>((pull(c, b) & ~kFlagB) | kFlagU);
      return StepResult::kMaskLate;
    case Operation::kRol: modify([&](uint8_t v) { return rol(c, v); }); break;
    case Operation::kRor: modify([&](uint8_t v) { return ror(c, v); }); break;
    case Operation::kRti: {
      c.p = static_cast<uint8_t>((pull(c, b) & ~kFlagB) | kFlagU);
      const uint8_t low = pull(c, b);
      c.pc = static_cast<uint16_t>(low | (pull(c, b) << 8));
      return StepResult::kMaskChanged;
    }
    case Operation::kRts: {
      const uint8_t low = pull(c, b);
      c.pc = static_cast<uint16_t>((low | (pull(c, b) << 8)) + 1);
      break;
    }
    case Operation::kSbc: sbc(c, load()); break;
    case Operation::kSec: c.p |= kFlagC; break;
    case Operation::kSed: c.p |= kFlagD; break;
    case Operation::kSei:
      c.maskBefore = c.p & kFlagI;
      c.p |= kFlagI;
      return StepResult::kMaskLate;
    case Operation::kSta: b.write(address, c.a); break;
    case Operation::kStx: b.write(address, c.x); break;
    case Operation::kSty: b.write(address, c.y); break;
    case Operation::kTax: c.x = c.a; setNZ(c, c.x); break;
    case Operation::kTay: c.y = c.a; setNZ(c, c.y); break;
    case Operation::kTsx: c.x = c.s; setNZ(c, c.x); break;
    case Operation::kTxa: c.a = c.x; setNZ(c, c.a); break;
    case Operation::kTxs: c.s = c.x; break;
    case Operation::kTya: c.a = c.y; setNZ(c, c.a); break;

    case Operation::kAlr: c.a = lsr(c, static_cast<uint8_t>(c.a & load())); break;
    case Operation::kAnc:
      c.a &= load();
      setNZ(c, c.a);
      setFlag(c, kFlagC, (c.a & 0x80) != 0);
      break;
    case Operation::kAne: c.a = static_cast<uint8_t>((c.a | kUnstableMagic) & c.x & load()); setNZ(c, c.a); break;
    case Operation::kArr: arr(c, load()); break;
    case Operation::kDcp: {
      const uint8_t v = modify([](uint8_t m) { return static_cast<uint8_t>(m - 1); });
      compare(c, c.a, v);
      break;
    }
    case Operation::kIsc: sbc(c, modify([](uint8_t m) { return static_cast<uint8_t>(m + 1); })); break;
    case Operation::kJam:
      c.pc = at;
      b.clock -= row.cycles;
      return StepResult::kJammed;
    case Operation::kLas:
      c.s &= load();
      c.a = c.x = c.s;
      setNZ(c, c.a);
      break;
    case Operation::kLax: c.a = c.x = load(); setNZ(c, c.a); break;
    case Operation::kLxa: c.a = c.x = static_cast<uint8_t>((c.a | kUnstableMagic) & load()); setNZ(c, c.a); break;
    case Operation::kRla: {
      const uint8_t v = modify([&](uint8_t m) { return rol(c, m); });
      c.a &= v;
      setNZ(c, c.a);
      break;
    }
    case Operation::kRra: adc(c, modify([&](uint8_t m) { return ror(c, m); })); break;
    case Operation::kSax: b.write(address, static_cast<uint8_t>(c.a & c.x)); break;
    case Operation::kSbx: {
      const unsigned t = static_cast<unsigned>(c.a & c.x) - load();
      setFlag(c, kFlagC, t < 0x100);
      c.x = static_cast<uint8_t>(t);
      setNZ(c, c.x);
      break;
    }
    case Operation::kSha: storeHigh(b, base, address, static_cast<uint8_t>(c.a & c.x)); break;
    case Operation::kShx: storeHigh(b, base, address, c.x); break;
    case Operation::kShy: storeHigh(b, base, address, c.y); break;
    case Operation::kSlo: {
      const uint8_t v = modify([&](uint8_t m) { return asl(c, m); });
      c.a |= v;
      setNZ(c, c.a);
      break;
    }
    case Operation::kSre: {
      const uint8_t v = modify([&](uint8_t m) { return lsr(c, m); });
      c.a ^= v;
      setNZ(c, c.a);
      break;
    }
    case Operation::kTas:
      c.s = static_cast<uint8_t>(c.a & c.x);
      storeHigh(b, base, address, c.s);
      break;
  }
  return StepResult::kGoOn;
}

template <class Bus>
using StepFunction = StepResult (*)(Cpu&, Bus&);

template <class Bus, size_t... Opcodes>
constexpr std::array<StepFunction<Bus>, 256> stepTable(std::index_sequence<Opcodes...>) {
  return {&execute<static_cast<uint8_t>(Opcodes), Bus>...};
}

}  // namespace cpu_detail

// Every opcode's step for one kind of bus, made from the instruction table.
template <class Bus>
inline constexpr std::array<cpu_detail::StepFunction<Bus>, 256> kCpuSteps =
    cpu_detail::stepTable<Bus>(std::make_index_sequence<256>{});

// Carries out the instruction at c.pc.
template <class Bus>
inline StepResult step(Cpu& c, Bus& b) {
  return kCpuSteps<Bus>[b.fetchOpcode(c.pc)](c, b);
}

// Takes an interrupt: pushes the program counter and the status with B
// clear, sets I, and goes on at the vector; seven cycles.
template <class Bus>
inline void interrupt(Cpu& c, Bus& b, uint16_t vector) {
  b.clock += 7;
  cpu_detail::push(c, b, static_cast<uint8_t>(c.pc >> 8));
  cpu_detail::push(c, b, static_cast<uint8_t>(c.pc));
  cpu_detail::push(c, b, static_cast<uint8_t>((c.p & ~kFlagB) | kFlagU));
  c.p |= kFlagI;
  c.pc = cpu_detail::readVector(b, vector);
}

}  // namespace morva
