/*
 * Runs single instructions and interrupts on a simulated processor with its own RAM and compares
 * the registers, memory, program counter and clock with values worked out by hand. Tables of cases
 * drive most tests through two runners. One looks up an operation in the instruction table and
 * repeats its case on each opcode that carries it, placing the operand to suit the addressing
 * mode. The other loads literal code bytes and also checks the exact cycle count and step result.
 * Both build a fresh bench for each run, so nothing carries over from one case to the next.
 */
#include "machine/cpu.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "machine/ram_bus.h"

namespace morva {
namespace {

// The status register from its letters ("NVDIZC"); bit 5 always set.
uint8_t P(std::string_view letters) {
  // Bit 5 is set from the start because the processor keeps it set in P. P("NC") therefore gives
  // 0x80 | 0x20 | 0x01 = 0xA1.
  uint8_t p = kFlagU;
  for (char ch : letters) {
    switch (ch) {
      case 'N': p |= kFlagN; break;
      case 'V': p |= kFlagV; break;
      case 'D': p |= kFlagD; break;
      case 'I': p |= kFlagI; break;
      case 'Z': p |= kFlagZ; break;
      case 'C': p |= kFlagC; break;
      // B has no letter here, since the processor never holds it in P. An unknown letter marks the
      // test as failed but the loop goes on, so the caller still gets the flags gathered so far.
      default: ADD_FAILURE() << "flag " << ch;
    }
  }
  return p;
}

// Turns P back into letters so that a failed comparison reads as flags rather than a number. Bits
// 5 and 4 are left out: 0xA1 and 0xB1 both give "NC", so a test that cares about those bits must
// check them separately.
std::string flagText(uint8_t p) {
  std::string text;
  // The two dashes hold the places of bits 5 and 4, which keeps letters[7 - bit] right for the
  // flags below them: bit 3 finds D at index 4.
  const char letters[] = "NV--DIZC";
  for (int bit = 7; bit >= 0; --bit) {
    if (bit != 5 && bit != 4 && (p & (1 << bit))) text += letters[7 - bit];
  }
  return text;
}

// Register values before or after a step, filled by position in the tables: A, X, Y, P, S. A case
// may stop early, and the rest take these defaults, so {0x01} means A = 1 with no flags set. The
// program counter is not part of it.
struct Regs {
  uint8_t a = 0;
  uint8_t x = 0;
  uint8_t y = 0;
  uint8_t p = kFlagU;
  // Leaves room on both sides in the stack page, so a push or pull wraps only where a case sets S
  // itself.
  uint8_t s = 0xF0;
};

// A processor on 64 KiB of RAM.
struct Bench {
  std::vector<uint8_t> ram = std::vector<uint8_t>(0x10000, 0);
  std::vector<uint8_t> seen = std::vector<uint8_t>(0x10000, 0);
  // The bus works on the two vectors' own storage, so they must be declared before it and must not
  // be resized while it is in use.
  RamBus bus{ram.data(), seen.data()};
  Cpu cpu;

  // Leaves pc and the clock alone; the caller sets pc before stepping. Call this before place(),
  // which reads X and Y to work out the operand bytes.
  void set(const Regs& r) {
    cpu.a = r.a;
    cpu.x = r.x;
    cpu.y = r.y;
    cpu.p = r.p;
    cpu.s = r.s;
  }
  void poke(uint16_t at, std::initializer_list<uint8_t> bytes) {
    for (uint8_t b : bytes) ram[at++] = b;
  }
};

// Compares the flags as text for a readable message. The check of bits 5 and 4 is separate because
// flagText drops them.
void expectRegs(const Cpu& cpu, const Regs& r) {
  EXPECT_EQ(cpu.a, r.a) << "A";
  EXPECT_EQ(cpu.x, r.x) << "X";
  EXPECT_EQ(cpu.y, r.y) << "Y";
  EXPECT_EQ(flagText(cpu.p), flagText(r.p)) << "P";
  // One comparison covers both rules: the masked value equals kFlagU only when bit 5 is set and B
  // is clear.
  EXPECT_EQ(cpu.p & (kFlagU | kFlagB), kFlagU) << "P holds bit 5 and never B";
  EXPECT_EQ(cpu.s, r.s) << "S";
}

// ---------------------------------------------------------------------------
// Operations: one case is run on every opcode that carries the operation,
// in each of its addressing modes, with the operand placed where the mode
// finds it (for the accumulator forms the operand is A).

struct OperationCase {
  // One row reads: operation, registers before, operand, registers after, operand after. The
  // addressing mode is not named, so the expected result must hold for each mode the operation
  // has.
  Operation operation;
  Regs in;
  // For a store this is what memory holds beforehand, so it should differ from the stored register
  // or the write would not show. Operations without an operand ignore it.
  uint8_t m;  // the operand
  Regs out;
  // An int, so that -1 lies outside the range of a byte. For the accumulator forms this is the
  // value expected in A and must be given.
  int mOut;  // the operand's address afterwards, -1: unchanged
};

// The operand addresses, the pointers at 0x50 to 0x53, the code at 0x0300 and the stack page do
// not overlap, so placing one never disturbs another.
constexpr uint16_t kZeroPageOperand = 0x40;
constexpr uint16_t kOperand = 0x1240;
constexpr uint16_t kCode = 0x0300;

// Writes the instruction at kCode with its operand bytes so that `mode`
// addresses the operand (whatever X and Y are); returns the operand's address.
uint16_t place(Bench& b, int opcode, Mode mode, uint8_t m) {
  // Each indexed mode gets its address with the index already subtracted, so the processor's own
  // addition lands on the fixed operand. The registers must therefore hold their final values
  // before this runs.
  b.ram[kCode] = static_cast<uint8_t>(opcode);
  auto word = [&](uint16_t w) { b.poke(kCode + 1, {static_cast<uint8_t>(w), static_cast<uint8_t>(w >> 8)}); };
  switch (mode) {
    // The operand sits in the code itself, so there is no separate address to check. The 0 tells
    // the caller to skip the memory comparison; no real operand is placed at address 0.
    case Mode::kImmediate: b.ram[kCode + 1] = m; return 0;
    case Mode::kZeroPage: b.ram[kCode + 1] = kZeroPageOperand; break;
    // The subtraction wraps within a byte, as the processor's addition does. With X = 0x34 the
    // operand byte is 0x0C, and 0x0C + 0x34 gives 0x40 again.
    case Mode::kZeroPageX: b.ram[kCode + 1] = static_cast<uint8_t>(kZeroPageOperand - b.cpu.x); break;
    case Mode::kZeroPageY: b.ram[kCode + 1] = static_cast<uint8_t>(kZeroPageOperand - b.cpu.y); break;
    case Mode::kIndirectX:
      // X is added before the pointer is read, so it is taken off the pointer's address, not off
      // the pointer. With X = 0x3C the byte is 0x14, which leads back to the pointer at 0x50.
      b.ram[kCode + 1] = static_cast<uint8_t>(0x50 - b.cpu.x);
      b.poke(0x50, {kOperand & 0xFF, kOperand >> 8});
      b.ram[kOperand] = m;
      return kOperand;
    case Mode::kIndirectY: {
      b.ram[kCode + 1] = 0x52;
      // Y is added after the pointer is read, so here the pointer's contents are lowered and its
      // address stays at 0x52.
      const uint16_t base = static_cast<uint16_t>(kOperand - b.cpu.y);
      b.poke(0x52, {static_cast<uint8_t>(base), static_cast<uint8_t>(base >> 8)});
      b.ram[kOperand] = m;
      return kOperand;
    }
    case Mode::kAbsolute: word(kOperand); b.ram[kOperand] = m; return kOperand;
    case Mode::kAbsoluteX: word(static_cast<uint16_t>(kOperand - b.cpu.x)); b.ram[kOperand] = m; return kOperand;
    case Mode::kAbsoluteY: word(static_cast<uint16_t>(kOperand - b.cpu.y)); b.ram[kOperand] = m; return kOperand;
    default: return 0;  // implied and accumulator
  }
  // Reached only by the three zero page modes, which leave the switch with break; the others have
  // returned by now.
  b.ram[kZeroPageOperand] = m;
  return kZeroPageOperand;
}

void runOperationCases(const std::vector<OperationCase>& cases) {
  for (const OperationCase& c : cases) {
    // Counts the opcodes that matched, so that a case whose operation is found nowhere in the
    // table fails instead of passing without a run.
    int opcodes = 0;
    for (int op = 0; op < 256; ++op) {
      const InstructionRow& row = instructionOf(op);
      if (row.operation != c.operation) continue;
      ++opcodes;
      SCOPED_TRACE(std::string(operationName(c.operation)) + " " + std::string(modeCode(row.cpuMode)) + " $" +
                   std::to_string(op) + " A=" + std::to_string(c.in.a) + " m=" + std::to_string(c.m));
      Bench b;
      b.set(c.in);
      // A copy, because the accumulator form changes the expected A and the same case still has to
      // serve the remaining opcodes.
      Regs out = c.out;
      // Here the operand and the result are both A. The ASL case with 0x81 starts with A = 0x81
      // and expects 0x02, while on its memory forms A stays 0 and the byte in memory becomes 0x02.
      if (row.cpuMode == Mode::kAccumulator) {
        b.cpu.a = c.m;
        out.a = static_cast<uint8_t>(c.mOut);
      }
      const uint16_t at = place(b, op, row.cpuMode, c.m);
      b.cpu.pc = kCode;
      const StepResult result = step(b.cpu, b.bus);
      // Operations that jump, branch or jam do not fit this runner. The three results accepted
      // here all leave pc for the run to continue from; which one an instruction returns is
      // checked by the program cases.
      EXPECT_TRUE(result == StepResult::kGoOn || result == StepResult::kMaskChanged || result == StepResult::kMaskLate);
      expectRegs(b.cpu, out);
      // Holds because the operations in these tables simply move on to the next instruction, so pc
      // grows by the mode's length.
      EXPECT_EQ(b.cpu.pc, kCode + kOperandShapes[static_cast<size_t>(row.cpuMode)].length);
      if (row.cpuMode != Mode::kAccumulator && at != 0) {
        // With mOut at -1 the operand must still hold its first value, which catches an
        // instruction that writes where it should only read.
        EXPECT_EQ(b.ram[at], c.mOut < 0 ? c.m : c.mOut) << "operand";
      }
    }
    EXPECT_GT(opcodes, 0);
  }
}

using O = Operation;

TEST(Cpu, DocumentedOperationsInEveryMode) {
  // Many rows start with flags that the operation must clear: LDA of 0x00 begins with N set and
  // must end with Z alone. BIT takes N and V from the operand but Z from the AND, so A = 0x01 with
  // 0xC0 gives N, V and Z together. ADC of 0x7F and 0x01 gives 0x80, which sets V because two
  // positive numbers made a negative one.
  runOperationCases({
      // ADC in binary
      {O::kAdc, {0x01}, 0x01, {0x02}, -1},
      {O::kAdc, {0x01, 0, 0, P("C")}, 0x01, {0x03}, -1},
      {O::kAdc, {0x7F}, 0x01, {0x80, 0, 0, P("NV")}, -1},
      {O::kAdc, {0xFF}, 0x01, {0x00, 0, 0, P("ZC")}, -1},
      {O::kAdc, {0x80}, 0xFF, {0x7F, 0, 0, P("VC")}, -1},
      // SBC in binary: C set means no borrow
      {O::kSbc, {0x05, 0, 0, P("C")}, 0x03, {0x02, 0, 0, P("C")}, -1},
      {O::kSbc, {0x05}, 0x03, {0x01, 0, 0, P("C")}, -1},
      {O::kSbc, {0x03, 0, 0, P("C")}, 0x05, {0xFE, 0, 0, P("N")}, -1},
      {O::kSbc, {0x80, 0, 0, P("C")}, 0x01, {0x7F, 0, 0, P("VC")}, -1},
      {O::kSbc, {0x05, 0, 0, P("C")}, 0x05, {0x00, 0, 0, P("ZC")}, -1},
      {O::kAnd, {0xF0}, 0x0F, {0x00, 0, 0, P("Z")}, -1},
      {O::kAnd, {0xF0, 0, 0, P("Z")}, 0x90, {0x90, 0, 0, P("N")}, -1},
      {O::kOra, {0x00}, 0x00, {0x00, 0, 0, P("Z")}, -1},
      {O::kOra, {0x01}, 0x80, {0x81, 0, 0, P("N")}, -1},
      {O::kEor, {0xFF}, 0xFF, {0x00, 0, 0, P("Z")}, -1},
      {O::kEor, {0x0F}, 0xFF, {0xF0, 0, 0, P("N")}, -1},
      {O::kAsl, {}, 0x81, {0, 0, 0, P("C")}, 0x02},
      {O::kAsl, {}, 0x40, {0, 0, 0, P("N")}, 0x80},
      {O::kAsl, {}, 0x80, {0, 0, 0, P("ZC")}, 0x00},
      {O::kLsr, {}, 0x01, {0, 0, 0, P("ZC")}, 0x00},
      {O::kLsr, {0, 0, 0, P("N")}, 0x82, {0, 0, 0, P("")}, 0x41},
      {O::kRol, {}, 0x80, {0, 0, 0, P("ZC")}, 0x00},
      {O::kRol, {0, 0, 0, P("C")}, 0x40, {0, 0, 0, P("N")}, 0x81},
      {O::kRor, {}, 0x01, {0, 0, 0, P("ZC")}, 0x00},
      {O::kRor, {0, 0, 0, P("C")}, 0x02, {0, 0, 0, P("N")}, 0x81},
      {O::kInc, {}, 0xFF, {0, 0, 0, P("Z")}, 0x00},
      {O::kInc, {}, 0x7F, {0, 0, 0, P("N")}, 0x80},
      {O::kDec, {}, 0x01, {0, 0, 0, P("Z")}, 0x00},
      {O::kDec, {}, 0x00, {0, 0, 0, P("N")}, 0xFF},
      {O::kBit, {0x01}, 0xC0, {0x01, 0, 0, P("NVZ")}, -1},
      {O::kBit, {0x41}, 0x41, {0x41, 0, 0, P("V")}, -1},
      {O::kBit, {0x01, 0, 0, P("NV")}, 0x01, {0x01, 0, 0, P("")}, -1},
      {O::kCmp, {0x10}, 0x10, {0x10, 0, 0, P("ZC")}, -1},
      {O::kCmp, {0x10}, 0x20, {0x10, 0, 0, P("N")}, -1},
      {O::kCmp, {0x20}, 0x10, {0x20, 0, 0, P("C")}, -1},
      {O::kCmp, {0x80}, 0x01, {0x80, 0, 0, P("C")}, -1},
      {O::kCpx, {0, 0x10}, 0x10, {0, 0x10, 0, P("ZC")}, -1},
      {O::kCpx, {0, 0x05}, 0x06, {0, 0x05, 0, P("N")}, -1},
      {O::kCpy, {0, 0, 0x10}, 0x10, {0, 0, 0x10, P("ZC")}, -1},
      {O::kCpy, {0, 0, 0xFF}, 0x00, {0, 0, 0xFF, P("NC")}, -1},
      {O::kLda, {0x12, 0, 0, P("N")}, 0x00, {0x00, 0, 0, P("Z")}, -1},
      {O::kLda, {0, 0, 0, P("Z")}, 0x80, {0x80, 0, 0, P("N")}, -1},
      {O::kLdx, {}, 0x00, {0, 0x00, 0, P("Z")}, -1},
      {O::kLdx, {}, 0xFF, {0, 0xFF, 0, P("N")}, -1},
      {O::kLdy, {}, 0x00, {0, 0, 0x00, P("Z")}, -1},
      {O::kLdy, {}, 0x90, {0, 0, 0x90, P("N")}, -1},
      {O::kSta, {0x5A, 0, 0, P("NZ")}, 0x00, {0x5A, 0, 0, P("NZ")}, 0x5A},
      {O::kStx, {0, 0x00, 0, P("N")}, 0x77, {0, 0x00, 0, P("N")}, 0x00},
      {O::kSty, {0, 0, 0x81, P("Z")}, 0x00, {0, 0, 0x81, P("Z")}, 0x81},
      {O::kTax, {0x80}, 0, {0x80, 0x80, 0, P("N")}, -1},
      {O::kTay, {0x00, 0, 0x05}, 0, {0x00, 0, 0x00, P("Z")}, -1},
      {O::kTxa, {0x80, 0x01}, 0, {0x01, 0x01, 0, P("")}, -1},
      {O::kTya, {0x01, 0, 0x00}, 0, {0x00, 0, 0x00, P("Z")}, -1},
      {O::kTsx, {0, 0, 0, P(""), 0x80}, 0, {0, 0x80, 0, P("N"), 0x80}, -1},
      {O::kTxs, {0, 0x00, 0, P("N"), 0x80}, 0, {0, 0x00, 0, P("N"), 0x00}, -1},
      {O::kInx, {0, 0xFF}, 0, {0, 0x00, 0, P("Z")}, -1},
      {O::kIny, {0, 0, 0x7F}, 0, {0, 0, 0x80, P("N")}, -1},
      {O::kDex, {0, 0x00}, 0, {0, 0xFF, 0, P("N")}, -1},
      {O::kDey, {0, 0, 0x01}, 0, {0, 0, 0x00, P("Z")}, -1},
      {O::kClc, {0, 0, 0, P("NC")}, 0, {0, 0, 0, P("N")}, -1},
      {O::kSec, {}, 0, {0, 0, 0, P("C")}, -1},
      {O::kCld, {0, 0, 0, P("DC")}, 0, {0, 0, 0, P("C")}, -1},
      {O::kSed, {}, 0, {0, 0, 0, P("D")}, -1},
      {O::kCli, {0, 0, 0, P("IZ")}, 0, {0, 0, 0, P("Z")}, -1},
      {O::kSei, {}, 0, {0, 0, 0, P("I")}, -1},
      {O::kClv, {0, 0, 0, P("VC")}, 0, {0, 0, 0, P("C")}, -1},
      {O::kNop, {0x12, 0x34, 0x56, P("NC")}, 0x9A, {0x12, 0x34, 0x56, P("NC")}, -1},
  });
}

// Decimal mode as the NMOS part does it: Z from the binary sum, N and V
// from the sum between the two digits' adjustments; SBC takes every flag
// from the binary difference.
TEST(Cpu, DecimalMode) {
  // Take 0x58 + 0x46 with carry. The low digits give 8 + 6 + 1 = 0x0F, adjusted to 0x15, so the
  // sum is 0x50 + 0x40 + 0x15 = 0xA5: N and V come from this value. Its high digit exceeds 9, so
  // 0x60 is added, giving 0x105: C is set and A is 0x05. For 0x32 - 0x02 with a borrow, the low
  // digit falls below zero and becomes 9, and the high digit loses one: 0x29.
  runOperationCases({
      {O::kAdc, {0x09, 0, 0, P("D")}, 0x01, {0x10, 0, 0, P("D")}, -1},
      {O::kAdc, {0x12, 0, 0, P("D")}, 0x34, {0x46, 0, 0, P("D")}, -1},
      {O::kAdc, {0x99, 0, 0, P("D")}, 0x01, {0x00, 0, 0, P("NDC")}, -1},
      {O::kAdc, {0x58, 0, 0, P("DC")}, 0x46, {0x05, 0, 0, P("NVDC")}, -1},
      {O::kAdc, {0x50, 0, 0, P("D")}, 0x50, {0x00, 0, 0, P("NVDC")}, -1},
      {O::kAdc, {0x00, 0, 0, P("D")}, 0x00, {0x00, 0, 0, P("DZ")}, -1},
      {O::kSbc, {0x46, 0, 0, P("DC")}, 0x12, {0x34, 0, 0, P("DC")}, -1},
      {O::kSbc, {0x40, 0, 0, P("DC")}, 0x13, {0x27, 0, 0, P("DC")}, -1},
      {O::kSbc, {0x32, 0, 0, P("D")}, 0x02, {0x29, 0, 0, P("DC")}, -1},
      {O::kSbc, {0x12, 0, 0, P("DC")}, 0x21, {0x91, 0, 0, P("ND")}, -1},
      {O::kSbc, {0x21, 0, 0, P("DC")}, 0x21, {0x00, 0, 0, P("DZC")}, -1},
      // ARR adjusts both digits in decimal mode; N is the carry it started with
      {O::kArr, {0xFF, 0, 0, P("D")}, 0xFF, {0xD5, 0, 0, P("DC")}, -1},
      {O::kArr, {0x0F, 0, 0, P("DC")}, 0x0F, {0x8D, 0, 0, P("ND")}, -1},
      // RRA and ISC add and subtract as ADC and SBC do
      {O::kRra, {0x09, 0, 0, P("D")}, 0x02, {0x10, 0, 0, P("D")}, 0x01},
      {O::kIsc, {0x46, 0, 0, P("DC")}, 0x11, {0x34, 0, 0, P("DC")}, 0x12},
  });
}

TEST(Cpu, UndocumentedOperationsInEveryMode) {
  // In the combined operations the second half sees the carry left by the first. RRA on 0x01 with
  // A = 0 rotates memory to 0x00 and moves the 1 into C, which ADC then adds, so A ends as 0x01
  // with C clear. SBX ignores the incoming carry: 0x0F - 0x10 gives 0xFF with C set beforehand.
  // Binary ARR takes C from bit 6 of its result and V from bits 6 and 5 differing, so 0x60 sets
  // only C and 0x20 only V.
  runOperationCases({
      {O::kLax, {0x12, 0x34}, 0x80, {0x80, 0x80, 0, P("N")}, -1},
      {O::kLax, {0x12, 0x34}, 0x00, {0x00, 0x00, 0, P("Z")}, -1},
      {O::kSax, {0xF0, 0x3C, 0, P("N")}, 0xFF, {0xF0, 0x3C, 0, P("N")}, 0x30},
      {O::kDcp, {0x10}, 0x11, {0x10, 0, 0, P("ZC")}, 0x10},
      {O::kDcp, {0x10}, 0x00, {0x10, 0, 0, P("")}, 0xFF},
      {O::kIsc, {0x10, 0, 0, P("C")}, 0x0F, {0x00, 0, 0, P("ZC")}, 0x10},
      {O::kIsc, {0x00, 0, 0, P("C")}, 0xFF, {0x00, 0, 0, P("ZC")}, 0x00},
      {O::kSlo, {0x01}, 0x81, {0x03, 0, 0, P("C")}, 0x02},
      {O::kRla, {0xFF, 0, 0, P("C")}, 0x80, {0x01, 0, 0, P("C")}, 0x01},
      {O::kSre, {0xFF}, 0x03, {0xFE, 0, 0, P("NC")}, 0x01},
      {O::kRra, {0x01, 0, 0, P("C")}, 0x02, {0x82, 0, 0, P("N")}, 0x81},
      {O::kRra, {0x00}, 0x01, {0x01, 0, 0, P("")}, 0x00},
      {O::kAnc, {0xFF}, 0x80, {0x80, 0, 0, P("NC")}, -1},
      {O::kAnc, {0xFF, 0, 0, P("C")}, 0x7F, {0x7F, 0, 0, P("")}, -1},
      {O::kAlr, {0xFF}, 0x03, {0x01, 0, 0, P("C")}, -1},
      {O::kArr, {0xFF, 0, 0, P("C")}, 0xFF, {0xFF, 0, 0, P("NC")}, -1},
      {O::kArr, {0xFF}, 0xC0, {0x60, 0, 0, P("C")}, -1},
      {O::kArr, {0xFF}, 0x40, {0x20, 0, 0, P("V")}, -1},
      {O::kSbx, {0xF0, 0x3F}, 0x10, {0xF0, 0x20, 0, P("C")}, -1},
      {O::kSbx, {0x0F, 0x0F, 0, P("C")}, 0x10, {0x0F, 0xFF, 0, P("N")}, -1},
      {O::kSbc, {0x05, 0, 0, P("C")}, 0x03, {0x02, 0, 0, P("C")}, -1},  // $EB too
      {O::kNop, {0x12, 0x34, 0x56, P("NC")}, 0x9A, {0x12, 0x34, 0x56, P("NC")}, -1},
      {O::kLas, {0, 0, 0, P(""), 0xF0}, 0xF0, {0xF0, 0xF0, 0, P("N"), 0xF0}, -1},
      {O::kLas, {0, 0, 0, P(""), 0xF0}, 0x0F, {0x00, 0x00, 0, P("Z"), 0x00}, -1},
      // the unstable ones, with A ORed with $EE first
      {O::kAne, {0x00, 0xFF}, 0xFF, {0xEE, 0xFF, 0, P("N")}, -1},
      {O::kAne, {0xFF, 0x0F}, 0x3C, {0x0C, 0x0F, 0, P("")}, -1},
      {O::kLxa, {0x00}, 0xFF, {0xEE, 0xEE, 0, P("N")}, -1},
      {O::kLxa, {0x11}, 0x0F, {0x0F, 0x0F, 0, P("")}, -1},
  });
}

// ---------------------------------------------------------------------------
// Programs of one instruction (or an interrupt) with their exact effect.

struct ProgramCase {
  const char* name;
  uint16_t origin;
  std::vector<uint8_t> code;
  Regs in;
  // Written after the code and before the step; bytes not listed are 0.
  std::vector<std::pair<uint16_t, uint8_t>> memory;
  Regs out;
  uint16_t pc;
  // Bytes to check after the step. A row may also list an address that must still be 0, to show
  // that a write did not go there.
  std::vector<std::pair<uint16_t, uint8_t>> expected;
  int cycles;
  // Comes last with a default, so that only rows with another result have to name it.
  StepResult result = StepResult::kGoOn;
};

void runProgramCases(const std::vector<ProgramCase>& cases) {
  for (const ProgramCase& c : cases) {
    SCOPED_TRACE(c.name);
    Bench b;
    b.set(c.in);
    uint16_t at = c.origin;
    for (uint8_t byte : c.code) b.ram[at++] = byte;
    for (const auto& [address, value] : c.memory) b.ram[address] = value;
    b.cpu.pc = c.origin;
    EXPECT_EQ(step(b.cpu, b.bus), c.result);
    expectRegs(b.cpu, c.out);
    EXPECT_EQ(b.cpu.pc, c.pc) << "PC";
    for (const auto& [address, value] : c.expected) EXPECT_EQ(b.ram[address], value) << "at " << address;
    // The clock is compared as a total, not a difference, so exactly one step may run on each
    // bench.
    EXPECT_EQ(b.bus.clock, static_cast<uint64_t>(c.cycles)) << "cycles";
  }
}

TEST(Cpu, Cycles) {
  // A read through an index pays one cycle when the sum leaves the base's page: 0x12FE + 1 stays
  // and takes 4, 0x12FF + 1 takes 5. Stores and read-modify-writes cost the same either way. A
  // branch compares its target's page with that of the next instruction, so from 0x2FC to 0x300 it
  // takes 4 cycles. The loop distance counts from the branch itself: offset 0xEE goes 18 back from
  // 0x302 to 0x2F0, which is 16 from 0x300 and still a short loop. JAM takes its cycles back and
  // leaves the clock at 0.
  runProgramCases({
      {"lda abs,x in the page", 0x300, {0xBD, 0xFE, 0x12}, {0, 1}, {{0x12FF, 0x01}}, {1, 1}, 0x303, {}, 4},
      {"lda abs,x across", 0x300, {0xBD, 0xFF, 0x12}, {0, 1}, {{0x1300, 0x01}}, {1, 1}, 0x303, {}, 5},
      {"lda abs,y across", 0x300, {0xB9, 0x80, 0x12}, {0, 0, 0x80}, {}, {0, 0, 0x80, P("Z")}, 0x303, {}, 5},
      {"ldx abs,y in the page", 0x300, {0xBE, 0x80, 0x12}, {0, 0, 0x7F}, {}, {0, 0, 0x7F, P("Z")}, 0x303, {}, 4},
      {"lda (zp),y in the page", 0x300, {0xB1, 0x10}, {0, 0, 0x01}, {{0x10, 0x80}, {0x11, 0x12}}, {0, 0, 1, P("Z")},
       0x302, {}, 5},
      {"lda (zp),y across", 0x300, {0xB1, 0x10}, {0, 0, 0x80}, {{0x10, 0x80}, {0x11, 0x12}}, {0, 0, 0x80, P("Z")},
       0x302, {}, 6},
      {"sta abs,x always 5", 0x300, {0x9D, 0x00, 0x12}, {7, 1}, {}, {7, 1}, 0x303, {{0x1201, 7}}, 5},
      {"sta abs,x across", 0x300, {0x9D, 0xFF, 0x12}, {7, 1}, {}, {7, 1}, 0x303, {{0x1300, 7}}, 5},
      {"sta (zp),y always 6", 0x300, {0x91, 0x10}, {7, 0, 1}, {{0x10, 0x00}, {0x11, 0x12}}, {7, 0, 1}, 0x302,
       {{0x1201, 7}}, 6},
      {"inc abs,x across, no penalty", 0x300, {0xFE, 0xFF, 0x12}, {0, 1}, {}, {0, 1}, 0x303, {{0x1300, 1}}, 7},
      {"lax abs,y across", 0x300, {0xBF, 0xFF, 0x12}, {0, 0, 1}, {{0x1300, 5}}, {5, 5, 1}, 0x303, {}, 5},
      {"nop abs,x across", 0x300, {0x1C, 0xFF, 0x12}, {0, 1}, {}, {0, 1}, 0x303, {}, 5},
      {"dcp abs,y across, no penalty", 0x300, {0xDB, 0xFF, 0x12}, {0, 0, 1}, {}, {0, 0, 1, P("")}, 0x303,
       {{0x1300, 0xFF}}, 7},
      {"bne not taken", 0x300, {0xD0, 0x10}, {0, 0, 0, P("Z")}, {}, {0, 0, 0, P("Z")}, 0x302, {}, 2},
      {"bne taken", 0x300, {0xD0, 0x10}, {}, {}, {}, 0x312, {}, 3},
      // A short loop back is the run's to look at; a longer one is not.
      {"bne taken back across a page", 0x300, {0xD0, 0xF0}, {}, {}, {}, 0x2F2, {}, 4, StepResult::kLoopBack},
      {"bne taken back 16 bytes", 0x300, {0xD0, 0xEE}, {}, {}, {}, 0x2F0, {}, 4, StepResult::kLoopBack},
      {"bne taken back 18 bytes", 0x300, {0xD0, 0xEC}, {}, {}, {}, 0x2EE, {}, 4},
      {"bcc taken forward across a page", 0x2FD, {0x90, 0x02}, {}, {}, {}, 0x301, {}, 4},
      {"bcs taken to the next page's start", 0x2FC, {0xB0, 0x02}, {0, 0, 0, P("C")}, {}, {0, 0, 0, P("C")}, 0x300,
       {}, 4},
      {"beq to itself", 0x300, {0xF0, 0xFE}, {0, 0, 0, P("Z")}, {}, {0, 0, 0, P("Z")}, 0x300, {}, 3,
       StepResult::kSelfLoop},
      {"jmp to itself", 0x300, {0x4C, 0x00, 0x03}, {}, {}, {}, 0x300, {}, 3, StepResult::kSelfLoop},
      {"jam stops", 0x300, {0x02}, {}, {}, {}, 0x300, {}, 0, StepResult::kJammed},
  });
}

TEST(Cpu, BranchesOnTheirFlag) {
  struct Case {
    int opcode;
    uint8_t flag;
    bool takenWhenSet;
  } cases[] = {{0x10, kFlagN, false}, {0x30, kFlagN, true}, {0x50, kFlagV, false}, {0x70, kFlagV, true},
               {0x90, kFlagC, false}, {0xB0, kFlagC, true}, {0xD0, kFlagZ, false}, {0xF0, kFlagZ, true}};
  for (const auto& c : cases) {
    for (bool set : {false, true}) {
      SCOPED_TRACE(std::to_string(c.opcode) + (set ? " set" : " clear"));
      Bench b;
      b.poke(kCode, {static_cast<uint8_t>(c.opcode), 0x10});
      // Only the flag under test is ever set, so an opcode that looked at a different flag would
      // fail in the pass where this one is set.
      b.cpu.p = static_cast<uint8_t>(kFlagU | (set ? c.flag : 0));
      b.cpu.pc = kCode;
      EXPECT_EQ(step(b.cpu, b.bus), StepResult::kGoOn);
      // BNE has takenWhenSet false, so it is taken when Z is clear; BEQ has it true and is taken
      // when Z is set.
      const bool taken = set == c.takenWhenSet;
      // The offset counts from the next instruction: 0x0300 + 2 + 0x10 = 0x0312. That is forward
      // and in the same page, hence kGoOn and a single extra cycle.
      EXPECT_EQ(b.cpu.pc, taken ? kCode + 0x12 : kCode + 2);
      EXPECT_EQ(b.bus.clock, taken ? 3u : 2u);
      EXPECT_EQ(b.cpu.p, static_cast<uint8_t>(kFlagU | (set ? c.flag : 0)));
    }
  }
}

TEST(Cpu, WrapsInTheZeroPageTheStackAndTheIndirectJump) {
  // Several rows put a different value where an address without the wrap would lead. For JMP
  // ($12FF), 0x1300 holds 0x56, so a missed wrap would end at 0x5634 instead of 0x1234. STX $FF,Y
  // checks instead that 0x0101 stays 0.
  runProgramCases({
      {"jmp ($12ff) takes its high byte from $1200", 0x300, {0x6C, 0xFF, 0x12}, {},
       {{0x12FF, 0x34}, {0x1200, 0x12}, {0x1300, 0x56}}, {}, 0x1234, {}, 5},
      {"jmp ($1280) as usual", 0x300, {0x6C, 0x80, 0x12}, {}, {{0x1280, 0x34}, {0x1281, 0x56}}, {}, 0x5634, {}, 5},
      {"lda $ff,x wraps to $01", 0x300, {0xB5, 0xFF}, {0, 2}, {{0x0001, 0x77}, {0x0101, 0x11}}, {0x77, 2}, 0x302,
       {}, 4},
      {"stx $ff,y wraps to $01", 0x300, {0x96, 0xFF}, {0, 9, 2}, {}, {0, 9, 2}, 0x302, {{0x0001, 9}, {0x0101, 0}}, 4},
      {"lda ($ff,x) reads its pointer from $ff and $00", 0x300, {0xA1, 0xFF}, {},
       {{0xFF, 0x40}, {0x00, 0x12}, {0x100, 0x55}, {0x1240, 0x99}}, {0x99, 0, 0, P("N")}, 0x302, {}, 6},
      {"lda ($fe,x) with X=1 wraps the same way", 0x300, {0xA1, 0xFE}, {0, 1},
       {{0xFF, 0x40}, {0x00, 0x12}, {0x1240, 0x01}}, {0x01, 1}, 0x302, {}, 6},
      {"lda ($ff),y", 0x300, {0xB1, 0xFF}, {0, 0, 0x10}, {{0xFF, 0xF0}, {0x00, 0x12}, {0x1300, 0x42}},
       {0x42, 0, 0x10}, 0x302, {}, 6},
      {"pha at S=$00 writes $0100 and wraps", 0x300, {0x48}, {0x12, 0, 0, P(""), 0x00}, {},
       {0x12, 0, 0, P(""), 0xFF}, 0x301, {{0x0100, 0x12}}, 3},
      {"pla at S=$ff reads $0100 and wraps", 0x300, {0x68}, {0, 0, 0, P(""), 0xFF}, {{0x0100, 0x80}},
       {0x80, 0, 0, P("N"), 0x00}, 0x301, {}, 4},
  });
}

TEST(Cpu, StackFrames) {
  // JSR at 0x300 pushes 0x0302, the address of its own last byte, and RTS adds one to reach
  // 0x0303. RTI adds nothing and takes the address as pushed. The pushed status has B and bit 5
  // set: N and C make 0x81, so PHP writes 0xB1, and BRK with D and C writes 0x39. BRK pushes P
  // before it sets I, so the saved copy lacks that flag.
  runProgramCases({
      {"jsr pushes its last byte's address", 0x300, {0x20, 0x34, 0x12}, {0, 0, 0, P(""), 0xFF}, {},
       {0, 0, 0, P(""), 0xFD}, 0x1234, {{0x01FF, 0x03}, {0x01FE, 0x02}}, 6},
      {"rts goes on after it", 0x300, {0x60}, {0, 0, 0, P(""), 0xFD}, {{0x01FE, 0x02}, {0x01FF, 0x03}},
       {0, 0, 0, P(""), 0xFF}, 0x0303, {}, 6},
      {"php pushes B and bit 5", 0x300, {0x08}, {0, 0, 0, P("NC"), 0xFF}, {}, {0, 0, 0, P("NC"), 0xFE}, 0x301,
       {{0x01FF, 0xB1}}, 3},
      {"plp drops B", 0x300, {0x28}, {0, 0, 0, P(""), 0xFE}, {{0x01FF, 0xFF}}, {0, 0, 0, P("NVDIZC"), 0xFF}, 0x301,
       {}, 4, StepResult::kMaskLate},
      // JSR pushes before it reads its high byte: here the push of the
      // return address's low byte ($FE) overwrites it.
      {"jsr in the stack page takes the pushed byte as its high byte", 0x01FC, {0x20, 0x34, 0x12},
       {0, 0, 0, P(""), 0xFF}, {}, {0, 0, 0, P(""), 0xFD}, 0xFE34, {{0x01FF, 0x01}, {0x01FE, 0xFE}}, 6},
      {"brk pushes PC+2 and B, sets I, takes $fffe", 0x300, {0x00, 0xEA}, {0, 0, 0, P("DC"), 0xFF},
       {{0xFFFE, 0x00}, {0xFFFF, 0x40}}, {0, 0, 0, P("DIC"), 0xFC}, 0x4000,
       {{0x01FF, 0x03}, {0x01FE, 0x02}, {0x01FD, 0x39}}, 7},
      {"rti restores P without B, and PC as pushed", 0x300, {0x40}, {0, 0, 0, P("I"), 0xFC},
       {{0x01FD, 0xFF}, {0x01FE, 0x34}, {0x01FF, 0x12}}, {0, 0, 0, P("NVDIZC"), 0xFF}, 0x1234, {}, 6,
       StepResult::kMaskChanged},
      {"cli tells the run that the mask changes late", 0x300, {0x58}, {0, 0, 0, P("I")}, {}, {}, 0x301, {}, 2,
       StepResult::kMaskLate},
      {"sei too", 0x300, {0x78}, {}, {}, {0, 0, 0, P("I")}, 0x301, {}, 2, StepResult::kMaskLate},
  });
}

TEST(Cpu, InterruptsPushBClear) {
  struct Case {
    const char* name;
    uint16_t vector;
    uint16_t target;
  } cases[] = {{"IRQ", kIrqVector, 0x4000}, {"NMI", kNmiVector, 0x5000}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Bench b;
    // Both vectors are filled with different targets for each case, so an interrupt that went
    // through the wrong one would show in pc.
    b.poke(kIrqVector, {0x00, 0x40});
    b.poke(kNmiVector, {0x00, 0x50});
    b.set({0, 0, 0, P("NC"), 0xFF});
    b.cpu.pc = 0x1234;
    // Called directly rather than through step(), so no instruction runs at 0x1234 and the clock
    // shows the seven cycles of the interrupt alone.
    interrupt(b.cpu, b.bus, c.vector);
    EXPECT_EQ(b.cpu.pc, c.target);
    EXPECT_EQ(flagText(b.cpu.p), "NIC");
    EXPECT_EQ(b.cpu.s, 0xFC);
    // The pushed address is pc itself, high byte first, so that RTI resumes at the instruction
    // that had not run yet.
    EXPECT_EQ(b.ram[0x01FF], 0x12);
    EXPECT_EQ(b.ram[0x01FE], 0x34);
    EXPECT_EQ(b.ram[0x01FD], 0xA1);
    EXPECT_EQ(b.bus.clock, 7u);
  }
}

// SHA, SHX, SHY and TAS store the register ANDed with the base address's
// high byte plus one; across a page that value becomes the high byte.
TEST(Cpu, UnstableStores) {
  // In the second row the base 0x11F0 plus Y = 0x20 crosses to 0x1210. A & X is 0xF0, and ANDed
  // with 0x11 + 1 = 0x12 it gives 0x10, which is both the value stored and the new high byte. The
  // write lands at 0x1010, and 0x1210 must stay 0. TAS first sets S to A & X = 0x33, then stores
  // 0x33 & 0x12 = 0x12.
  runProgramCases({
      {"sha abs,y", 0x300, {0x9F, 0xF0, 0x11}, {0xFF, 0xF0, 0x01}, {}, {0xFF, 0xF0, 0x01}, 0x303, {{0x11F1, 0x10}},
       5},
      {"sha abs,y across", 0x300, {0x9F, 0xF0, 0x11}, {0xFF, 0xF0, 0x20}, {}, {0xFF, 0xF0, 0x20}, 0x303,
       {{0x1010, 0x10}, {0x1210, 0x00}}, 5},
      {"sha (zp),y", 0x300, {0x93, 0x52}, {0xFF, 0xFF, 0x01}, {{0x52, 0xF0}, {0x53, 0x11}}, {0xFF, 0xFF, 0x01}, 0x302,
       {{0x11F1, 0x12}}, 6},
      {"shx abs,y", 0x300, {0x9E, 0xF0, 0x11}, {0, 0xF3, 0x01}, {}, {0, 0xF3, 0x01}, 0x303, {{0x11F1, 0x12}}, 5},
      {"shy abs,x across", 0x300, {0x9C, 0xF0, 0x11}, {0, 0x20, 0x0F}, {}, {0, 0x20, 0x0F}, 0x303, {{0x0210, 0x02}},
       5},
      {"tas abs,y", 0x300, {0x9B, 0xF0, 0x11}, {0xF3, 0x3F, 0x01}, {}, {0xF3, 0x3F, 0x01, P(""), 0x33}, 0x303,
       {{0x11F1, 0x12}}, 5},
  });
}

}  // namespace
}  // namespace morva
