// The 6510 instruction set as one constant table: what the listing shows,
// where the tracer goes on, what an operand address is used for, and how
// the processor carries each of the 256 opcodes out, in how many cycles.
#pragma once

#include <array>
#include <cstdint>
#include <iterator>
#include <string_view>

namespace morva {

// How an instruction finds its operand.  The listing writes each as a
// three-character code ("zp " with a trailing blank), see modeCode.
enum class Mode : uint8_t {
  kImplied,      // "non": no operand
  kAccumulator,  // "acc": the A register
  kImmediate,    // "imm": the byte after the opcode
  kZeroPage,     // "zp "
  kZeroPageX,    // "zpx": wraps within the zero page
  kZeroPageY,    // "zpy"
  kIndirectX,    // "zix": ($zp,x), the pointer indexed before the indirection
  kIndirectY,    // "ziy": ($zp),y, indexed after it
  kRelative,     // "rel": a signed offset from the next instruction
  kAbsolute,     // "abs"
  kAbsoluteX,    // "abx"
  kAbsoluteY,    // "aby"
  kIndirect,     // "ain": jmp ($hhhh)
};

// Where execution goes after an instruction.
enum class Flow : uint8_t {
  kNext,          // the following instruction
  kBranch,        // the following one or the branch target
  kJump,          // jmp $hhhh
  kIndirectJump,  // jmp ($hhhh): the target is known only at run time
  kCall,          // jsr: the target, and later the following instruction
  kReturn,        // rts, rti
  kBreak,         // brk
  kUndefined,     // an opcode the listing does not decode: a lost trail
};

// What each flow means for the code around the instruction, indexed by
// Flow: the one place the tracer, the trial trace, the code map, the code
// patterns, the listing and the exports learn where code goes on.
struct FlowFacts {
  bool fallsThrough;  // the following instruction runs after this one
  bool endsFlow;      // rts, rti, jmp: code does not run on past it, so a routine may begin after it
  bool plausible;     // an instruction real code is made of (not brk, not an undecoded opcode)
  char targetLabel;   // the label of the target its operand names: 'L' a branch, 'S' a jump or call, 0 none
};

inline constexpr FlowFacts kFlowFacts[] = {
    {true, false, true, 0},     // kNext
    {true, false, true, 'L'},   // kBranch
    {false, true, true, 'S'},   // kJump
    {false, true, true, 0},     // kIndirectJump
    {true, false, true, 'S'},   // kCall
    {false, true, true, 0},     // kReturn
    {false, false, false, 0},   // kBreak
    {false, false, false, 0},   // kUndefined
};

static_assert(std::size(kFlowFacts) == static_cast<size_t>(Flow::kUndefined) + 1, "one row a flow");

constexpr const FlowFacts& flowFacts(Flow flow) { return kFlowFacts[static_cast<size_t>(flow)]; }

// True for rts, rti and jmp: the flow stops there on purpose.
constexpr bool endsFlow(Flow flow) { return flowFacts(flow).endsFlow; }

// True when the following instruction runs after this one.
constexpr bool fallsThrough(Flow flow) { return flowFacts(flow).fallsThrough; }

// True for an instruction that real code is made of: not brk, not an
// opcode the listing does not decode.
constexpr bool plausibleCode(Flow flow) { return flowFacts(flow).plausible; }

// What an instruction does with the memory its operand addresses.
enum class Access : uint8_t { kNone, kRead, kWrite, kReadModifyWrite };

// When an instruction takes more than its base cycles.
enum class PageCrossing : uint8_t {
  kNever,
  kIndexedRead,  // one more when the indexed address lies in the next page
  kBranch,       // one more when taken, and another when the target's page differs
};

// What the processor does.  The stable undocumented operations follow the
// documented ones; kJam stops the processor.
enum class Operation : uint8_t {
  kAdc, kAnd, kAsl, kBcc, kBcs, kBeq, kBit, kBmi, kBne, kBpl, kBrk, kBvc, kBvs, kClc,
  kCld, kCli, kClv, kCmp, kCpx, kCpy, kDec, kDex, kDey, kEor, kInc, kInx, kIny, kJmp,
  kJsr, kLda, kLdx, kLdy, kLsr, kNop, kOra, kPha, kPhp, kPla, kPlp, kRol, kRor, kRti,
  kRts, kSbc, kSec, kSed, kSei, kSta, kStx, kSty, kTax, kTay, kTsx, kTxa, kTxs, kTya,
  // undocumented
  kAlr, kAnc, kAne, kArr, kDcp, kIsc, kJam, kLas, kLax, kLxa, kRla, kRra, kSax, kSbx,
  kSha, kShx, kShy, kSlo, kSre, kTas,
};

// One opcode as it stands in the processor's decoding, documented or not.
struct Opcode {
  Operation operation;
  Mode mode;
  uint8_t cycles;  // base cycles
  PageCrossing crossing;
  bool documented;  // one of the 151 opcodes of the 6502 data sheet
};

// The registers an instruction writes, as bits (the flags are not counted).
inline constexpr uint8_t kWritesA = 1;
inline constexpr uint8_t kWritesX = 2;
inline constexpr uint8_t kWritesY = 4;
inline constexpr uint8_t kWritesS = 8;  // the stack pointer

// Whether an instruction may be one of a loop that waits for an interrupt
// to change a byte: it sets registers or flags only from the bytes it reads
// and from registers the loop only loads, so that a second turn does what
// the first did (AND and ORA only with a constant, which repeated gives the
// same again).  Only in the plain modes: immediate, zero page, absolute,
// implied.
enum class Waiting : uint8_t { kNever, kPlainModes, kImmediateOnly };

// An operation's name and what it does with memory, the flow and the
// registers.
struct OperationInfo {
  std::string_view mnemonic;  // three lower-case letters
  Access access;              // when its mode addresses memory
  Flow flow;                  // kBranch, kJump and kReturn hold for every mode
  uint8_t writes;             // kWritesA...: the shifts and rotates add A in accumulator mode
  Waiting waiting;
};

// What the operand of an addressing mode is.
enum class OperandField : uint8_t {
  kNone,         // implied: no operand
  kAccumulator,  // the A register, no operand byte
  kImmediate,    // a value, not an address
  kByte,         // a zero-page address
  kWord,         // an absolute address
  kBranch,       // a signed offset from the next instruction
};

// An addressing mode as 6502 source writes its operand: the field, and the
// signs around the value ("#", or "(" and ",x)" for ($zp,x)).  The listing,
// the assembler source and the cross references all read it from here.
struct OperandShape {
  std::string_view mode;  // the three-character code
  OperandField field;
  std::string_view open;   // "#" or "(", before the value
  std::string_view close;  // ",x" ",y" ",x)" "),y" ")", after it
  uint8_t length;          // the instruction's bytes, opcode included
};

// Indexed by Mode.
inline constexpr OperandShape kOperandShapes[] = {
    {"non", OperandField::kNone, "", "", 1},       {"acc", OperandField::kAccumulator, "", "", 1},
    {"imm", OperandField::kImmediate, "#", "", 2}, {"zp ", OperandField::kByte, "", "", 2},
    {"zpx", OperandField::kByte, "", ",x", 2},     {"zpy", OperandField::kByte, "", ",y", 2},
    {"zix", OperandField::kByte, "(", ",x)", 2},   {"ziy", OperandField::kByte, "(", "),y", 2},
    {"rel", OperandField::kBranch, "", "", 2},     {"abs", OperandField::kWord, "", "", 3},
    {"abx", OperandField::kWord, "", ",x", 3},     {"aby", OperandField::kWord, "", ",y", 3},
    {"ain", OperandField::kWord, "(", ")", 3},
};

// Indexed by Operation.
inline constexpr OperationInfo kOperations[] = {
    {"adc", Access::kRead, Flow::kNext, kWritesA, Waiting::kNever},
    {"and", Access::kRead, Flow::kNext, kWritesA, Waiting::kImmediateOnly},
    {"asl", Access::kReadModifyWrite, Flow::kNext, 0, Waiting::kNever},
    {"bcc", Access::kNone, Flow::kBranch, 0, Waiting::kNever},
    {"bcs", Access::kNone, Flow::kBranch, 0, Waiting::kNever},
    {"beq", Access::kNone, Flow::kBranch, 0, Waiting::kNever},
    {"bit", Access::kRead, Flow::kNext, 0, Waiting::kPlainModes},
    {"bmi", Access::kNone, Flow::kBranch, 0, Waiting::kNever},
    {"bne", Access::kNone, Flow::kBranch, 0, Waiting::kNever},
    {"bpl", Access::kNone, Flow::kBranch, 0, Waiting::kNever},
    {"brk", Access::kNone, Flow::kBreak, kWritesS, Waiting::kNever},
    {"bvc", Access::kNone, Flow::kBranch, 0, Waiting::kNever},
    {"bvs", Access::kNone, Flow::kBranch, 0, Waiting::kNever},
    {"clc", Access::kNone, Flow::kNext, 0, Waiting::kNever},
    {"cld", Access::kNone, Flow::kNext, 0, Waiting::kNever},
    {"cli", Access::kNone, Flow::kNext, 0, Waiting::kNever},
    {"clv", Access::kNone, Flow::kNext, 0, Waiting::kNever},
    {"cmp", Access::kRead, Flow::kNext, 0, Waiting::kPlainModes},
    {"cpx", Access::kRead, Flow::kNext, 0, Waiting::kPlainModes},
    {"cpy", Access::kRead, Flow::kNext, 0, Waiting::kPlainModes},
    {"dec", Access::kReadModifyWrite, Flow::kNext, 0, Waiting::kNever},
    {"dex", Access::kNone, Flow::kNext, kWritesX, Waiting::kNever},
    {"dey", Access::kNone, Flow::kNext, kWritesY, Waiting::kNever},
    {"eor", Access::kRead, Flow::kNext, kWritesA, Waiting::kNever},
    {"inc", Access::kReadModifyWrite, Flow::kNext, 0, Waiting::kNever},
    {"inx", Access::kNone, Flow::kNext, kWritesX, Waiting::kNever},
    {"iny", Access::kNone, Flow::kNext, kWritesY, Waiting::kNever},
    {"jmp", Access::kNone, Flow::kJump, 0, Waiting::kNever},
    {"jsr", Access::kNone, Flow::kCall, kWritesS, Waiting::kNever},
    {"lda", Access::kRead, Flow::kNext, kWritesA, Waiting::kPlainModes},
    {"ldx", Access::kRead, Flow::kNext, kWritesX, Waiting::kPlainModes},
    {"ldy", Access::kRead, Flow::kNext, kWritesY, Waiting::kPlainModes},
    {"lsr", Access::kReadModifyWrite, Flow::kNext, 0, Waiting::kNever},
    {"nop", Access::kRead, Flow::kNext, 0, Waiting::kPlainModes},
    {"ora", Access::kRead, Flow::kNext, kWritesA, Waiting::kImmediateOnly},
    {"pha", Access::kNone, Flow::kNext, kWritesS, Waiting::kNever},
    {"php", Access::kNone, Flow::kNext, kWritesS, Waiting::kNever},
    {"pla", Access::kNone, Flow::kNext, kWritesA | kWritesS, Waiting::kNever},
    {"plp", Access::kNone, Flow::kNext, kWritesS, Waiting::kNever},
    {"rol", Access::kReadModifyWrite, Flow::kNext, 0, Waiting::kNever},
    {"ror", Access::kReadModifyWrite, Flow::kNext, 0, Waiting::kNever},
    {"rti", Access::kNone, Flow::kReturn, kWritesS, Waiting::kNever},
    {"rts", Access::kNone, Flow::kReturn, kWritesS, Waiting::kNever},
    {"sbc", Access::kRead, Flow::kNext, kWritesA, Waiting::kNever},
    {"sec", Access::kNone, Flow::kNext, 0, Waiting::kNever},
    {"sed", Access::kNone, Flow::kNext, 0, Waiting::kNever},
    {"sei", Access::kNone, Flow::kNext, 0, Waiting::kNever},
    {"sta", Access::kWrite, Flow::kNext, 0, Waiting::kNever},
    {"stx", Access::kWrite, Flow::kNext, 0, Waiting::kNever},
    {"sty", Access::kWrite, Flow::kNext, 0, Waiting::kNever},
    {"tax", Access::kNone, Flow::kNext, kWritesX, Waiting::kNever},
    {"tay", Access::kNone, Flow::kNext, kWritesY, Waiting::kNever},
    {"tsx", Access::kNone, Flow::kNext, kWritesX, Waiting::kNever},
    {"txa", Access::kNone, Flow::kNext, kWritesA, Waiting::kNever},
    {"txs", Access::kNone, Flow::kNext, kWritesS, Waiting::kNever},
    {"tya", Access::kNone, Flow::kNext, kWritesA, Waiting::kNever},
    // undocumented
    {"alr", Access::kNone, Flow::kNext, kWritesA, Waiting::kNever},
    {"anc", Access::kNone, Flow::kNext, kWritesA, Waiting::kNever},
    {"ane", Access::kNone, Flow::kNext, kWritesA, Waiting::kNever},
    {"arr", Access::kNone, Flow::kNext, kWritesA, Waiting::kNever},
    {"dcp", Access::kReadModifyWrite, Flow::kNext, 0, Waiting::kNever},
    {"isc", Access::kReadModifyWrite, Flow::kNext, kWritesA, Waiting::kNever},
    {"jam", Access::kNone, Flow::kUndefined, 0, Waiting::kNever},
    {"las", Access::kRead, Flow::kNext, kWritesA | kWritesX | kWritesS, Waiting::kNever},
    {"lax", Access::kRead, Flow::kNext, kWritesA | kWritesX, Waiting::kNever},
    {"lxa", Access::kNone, Flow::kNext, kWritesA | kWritesX, Waiting::kNever},
    {"rla", Access::kReadModifyWrite, Flow::kNext, kWritesA, Waiting::kNever},
    {"rra", Access::kReadModifyWrite, Flow::kNext, kWritesA, Waiting::kNever},
    {"sax", Access::kWrite, Flow::kNext, 0, Waiting::kNever},
    {"sbx", Access::kNone, Flow::kNext, kWritesX, Waiting::kNever},
    {"sha", Access::kWrite, Flow::kNext, 0, Waiting::kNever},
    {"shx", Access::kWrite, Flow::kNext, 0, Waiting::kNever},
    {"shy", Access::kWrite, Flow::kNext, 0, Waiting::kNever},
    {"slo", Access::kReadModifyWrite, Flow::kNext, kWritesA, Waiting::kNever},
    {"sre", Access::kReadModifyWrite, Flow::kNext, kWritesA, Waiting::kNever},
    {"tas", Access::kWrite, Flow::kNext, kWritesS, Waiting::kNever},
};

// The opcodes in the processor's decoding, documented or not, as the NMOS
// 6510 carries them out: N no extra cycle, X one more across a page, B the
// branch rule; D documented, U undocumented.
inline constexpr std::array<Opcode, 256> kOpcodes = [] {
  using enum Operation;
  using enum Mode;
  constexpr PageCrossing N = PageCrossing::kNever;
  constexpr PageCrossing X = PageCrossing::kIndexedRead;
  constexpr PageCrossing B = PageCrossing::kBranch;
  constexpr bool D = true;
  constexpr bool U = false;
  return std::array<Opcode, 256>{{
      // $00-$0F
      {kBrk, kImplied, 7, N, D},      {kOra, kIndirectX, 6, N, D},    {kJam, kImplied, 2, N, U},      {kSlo, kIndirectX, 8, N, U},
      {kNop, kZeroPage, 3, N, U},     {kOra, kZeroPage, 3, N, D},     {kAsl, kZeroPage, 5, N, D},     {kSlo, kZeroPage, 5, N, U},
      {kPhp, kImplied, 3, N, D},      {kOra, kImmediate, 2, N, D},    {kAsl, kAccumulator, 2, N, D},  {kAnc, kImmediate, 2, N, U},
      {kNop, kAbsolute, 4, N, U},     {kOra, kAbsolute, 4, N, D},     {kAsl, kAbsolute, 6, N, D},     {kSlo, kAbsolute, 6, N, U},
      // $10-$1F
      {kBpl, kRelative, 2, B, D},     {kOra, kIndirectY, 5, X, D},    {kJam, kImplied, 2, N, U},      {kSlo, kIndirectY, 8, N, U},
      {kNop, kZeroPageX, 4, N, U},    {kOra, kZeroPageX, 4, N, D},    {kAsl, kZeroPageX, 6, N, D},    {kSlo, kZeroPageX, 6, N, U},
      {kClc, kImplied, 2, N, D},      {kOra, kAbsoluteY, 4, X, D},    {kNop, kImplied, 2, N, U},      {kSlo, kAbsoluteY, 7, N, U},
      {kNop, kAbsoluteX, 4, X, U},    {kOra, kAbsoluteX, 4, X, D},    {kAsl, kAbsoluteX, 7, N, D},    {kSlo, kAbsoluteX, 7, N, U},
      // $20-$2F
      {kJsr, kAbsolute, 6, N, D},     {kAnd, kIndirectX, 6, N, D},    {kJam, kImplied, 2, N, U},      {kRla, kIndirectX, 8, N, U},
      {kBit, kZeroPage, 3, N, D},     {kAnd, kZeroPage, 3, N, D},     {kRol, kZeroPage, 5, N, D},     {kRla, kZeroPage, 5, N, U},
      {kPlp, kImplied, 4, N, D},      {kAnd, kImmediate, 2, N, D},    {kRol, kAccumulator, 2, N, D},  {kAnc, kImmediate, 2, N, U},
      {kBit, kAbsolute, 4, N, D},     {kAnd, kAbsolute, 4, N, D},     {kRol, kAbsolute, 6, N, D},     {kRla, kAbsolute, 6, N, U},
      // $30-$3F
      {kBmi, kRelative, 2, B, D},     {kAnd, kIndirectY, 5, X, D},    {kJam, kImplied, 2, N, U},      {kRla, kIndirectY, 8, N, U},
      {kNop, kZeroPageX, 4, N, U},    {kAnd, kZeroPageX, 4, N, D},    {kRol, kZeroPageX, 6, N, D},    {kRla, kZeroPageX, 6, N, U},
      {kSec, kImplied, 2, N, D},      {kAnd, kAbsoluteY, 4, X, D},    {kNop, kImplied, 2, N, U},      {kRla, kAbsoluteY, 7, N, U},
      {kNop, kAbsoluteX, 4, X, U},    {kAnd, kAbsoluteX, 4, X, D},    {kRol, kAbsoluteX, 7, N, D},    {kRla, kAbsoluteX, 7, N, U},
      // $40-$4F
      {kRti, kImplied, 6, N, D},      {kEor, kIndirectX, 6, N, D},    {kJam, kImplied, 2, N, U},      {kSre, kIndirectX, 8, N, U},
      {kNop, kZeroPage, 3, N, U},     {kEor, kZeroPage, 3, N, D},     {kLsr, kZeroPage, 5, N, D},     {kSre, kZeroPage, 5, N, U},
      {kPha, kImplied, 3, N, D},      {kEor, kImmediate, 2, N, D},    {kLsr, kAccumulator, 2, N, D},  {kAlr, kImmediate, 2, N, U},
      {kJmp, kAbsolute, 3, N, D},     {kEor, kAbsolute, 4, N, D},     {kLsr, kAbsolute, 6, N, D},     {kSre, kAbsolute, 6, N, U},
      // $50-$5F
      {kBvc, kRelative, 2, B, D},     {kEor, kIndirectY, 5, X, D},    {kJam, kImplied, 2, N, U},      {kSre, kIndirectY, 8, N, U},
      {kNop, kZeroPageX, 4, N, U},    {kEor, kZeroPageX, 4, N, D},    {kLsr, kZeroPageX, 6, N, D},    {kSre, kZeroPageX, 6, N, U},
      {kCli, kImplied, 2, N, D},      {kEor, kAbsoluteY, 4, X, D},    {kNop, kImplied, 2, N, U},      {kSre, kAbsoluteY, 7, N, U},
      {kNop, kAbsoluteX, 4, X, U},    {kEor, kAbsoluteX, 4, X, D},    {kLsr, kAbsoluteX, 7, N, D},    {kSre, kAbsoluteX, 7, N, U},
      // $60-$6F
      {kRts, kImplied, 6, N, D},      {kAdc, kIndirectX, 6, N, D},    {kJam, kImplied, 2, N, U},      {kRra, kIndirectX, 8, N, U},
      {kNop, kZeroPage, 3, N, U},     {kAdc, kZeroPage, 3, N, D},     {kRor, kZeroPage, 5, N, D},     {kRra, kZeroPage, 5, N, U},
      {kPla, kImplied, 4, N, D},      {kAdc, kImmediate, 2, N, D},    {kRor, kAccumulator, 2, N, D},  {kArr, kImmediate, 2, N, U},
      {kJmp, kIndirect, 5, N, D},     {kAdc, kAbsolute, 4, N, D},     {kRor, kAbsolute, 6, N, D},     {kRra, kAbsolute, 6, N, U},
      // $70-$7F
      {kBvs, kRelative, 2, B, D},     {kAdc, kIndirectY, 5, X, D},    {kJam, kImplied, 2, N, U},      {kRra, kIndirectY, 8, N, U},
      {kNop, kZeroPageX, 4, N, U},    {kAdc, kZeroPageX, 4, N, D},    {kRor, kZeroPageX, 6, N, D},    {kRra, kZeroPageX, 6, N, U},
      {kSei, kImplied, 2, N, D},      {kAdc, kAbsoluteY, 4, X, D},    {kNop, kImplied, 2, N, U},      {kRra, kAbsoluteY, 7, N, U},
      {kNop, kAbsoluteX, 4, X, U},    {kAdc, kAbsoluteX, 4, X, D},    {kRor, kAbsoluteX, 7, N, D},    {kRra, kAbsoluteX, 7, N, U},
      // $80-$8F
      {kNop, kImmediate, 2, N, U},    {kSta, kIndirectX, 6, N, D},    {kNop, kImmediate, 2, N, U},    {kSax, kIndirectX, 6, N, U},
      {kSty, kZeroPage, 3, N, D},     {kSta, kZeroPage, 3, N, D},     {kStx, kZeroPage, 3, N, D},     {kSax, kZeroPage, 3, N, U},
      {kDey, kImplied, 2, N, D},      {kNop, kImmediate, 2, N, U},    {kTxa, kImplied, 2, N, D},      {kAne, kImmediate, 2, N, U},
      {kSty, kAbsolute, 4, N, D},     {kSta, kAbsolute, 4, N, D},     {kStx, kAbsolute, 4, N, D},     {kSax, kAbsolute, 4, N, U},
      // $90-$9F
      {kBcc, kRelative, 2, B, D},     {kSta, kIndirectY, 6, N, D},    {kJam, kImplied, 2, N, U},      {kSha, kIndirectY, 6, N, U},
      {kSty, kZeroPageX, 4, N, D},    {kSta, kZeroPageX, 4, N, D},    {kStx, kZeroPageY, 4, N, D},    {kSax, kZeroPageY, 4, N, U},
      {kTya, kImplied, 2, N, D},      {kSta, kAbsoluteY, 5, N, D},    {kTxs, kImplied, 2, N, D},      {kTas, kAbsoluteY, 5, N, U},
      {kShy, kAbsoluteX, 5, N, U},    {kSta, kAbsoluteX, 5, N, D},    {kShx, kAbsoluteY, 5, N, U},    {kSha, kAbsoluteY, 5, N, U},
      // $A0-$AF
      {kLdy, kImmediate, 2, N, D},    {kLda, kIndirectX, 6, N, D},    {kLdx, kImmediate, 2, N, D},    {kLax, kIndirectX, 6, N, U},
      {kLdy, kZeroPage, 3, N, D},     {kLda, kZeroPage, 3, N, D},     {kLdx, kZeroPage, 3, N, D},     {kLax, kZeroPage, 3, N, U},
      {kTay, kImplied, 2, N, D},      {kLda, kImmediate, 2, N, D},    {kTax, kImplied, 2, N, D},      {kLxa, kImmediate, 2, N, U},
      {kLdy, kAbsolute, 4, N, D},     {kLda, kAbsolute, 4, N, D},     {kLdx, kAbsolute, 4, N, D},     {kLax, kAbsolute, 4, N, U},
      // $B0-$BF
      {kBcs, kRelative, 2, B, D},     {kLda, kIndirectY, 5, X, D},    {kJam, kImplied, 2, N, U},      {kLax, kIndirectY, 5, X, U},
      {kLdy, kZeroPageX, 4, N, D},    {kLda, kZeroPageX, 4, N, D},    {kLdx, kZeroPageY, 4, N, D},    {kLax, kZeroPageY, 4, N, U},
      {kClv, kImplied, 2, N, D},      {kLda, kAbsoluteY, 4, X, D},    {kTsx, kImplied, 2, N, D},      {kLas, kAbsoluteY, 4, X, U},
      {kLdy, kAbsoluteX, 4, X, D},    {kLda, kAbsoluteX, 4, X, D},    {kLdx, kAbsoluteY, 4, X, D},    {kLax, kAbsoluteY, 4, X, U},
      // $C0-$CF
      {kCpy, kImmediate, 2, N, D},    {kCmp, kIndirectX, 6, N, D},    {kNop, kImmediate, 2, N, U},    {kDcp, kIndirectX, 8, N, U},
      {kCpy, kZeroPage, 3, N, D},     {kCmp, kZeroPage, 3, N, D},     {kDec, kZeroPage, 5, N, D},     {kDcp, kZeroPage, 5, N, U},
      {kIny, kImplied, 2, N, D},      {kCmp, kImmediate, 2, N, D},    {kDex, kImplied, 2, N, D},      {kSbx, kImmediate, 2, N, U},
      {kCpy, kAbsolute, 4, N, D},     {kCmp, kAbsolute, 4, N, D},     {kDec, kAbsolute, 6, N, D},     {kDcp, kAbsolute, 6, N, U},
      // $D0-$DF
      {kBne, kRelative, 2, B, D},     {kCmp, kIndirectY, 5, X, D},    {kJam, kImplied, 2, N, U},      {kDcp, kIndirectY, 8, N, U},
      {kNop, kZeroPageX, 4, N, U},    {kCmp, kZeroPageX, 4, N, D},    {kDec, kZeroPageX, 6, N, D},    {kDcp, kZeroPageX, 6, N, U},
      {kCld, kImplied, 2, N, D},      {kCmp, kAbsoluteY, 4, X, D},    {kNop, kImplied, 2, N, U},      {kDcp, kAbsoluteY, 7, N, U},
      {kNop, kAbsoluteX, 4, X, U},    {kCmp, kAbsoluteX, 4, X, D},    {kDec, kAbsoluteX, 7, N, D},    {kDcp, kAbsoluteX, 7, N, U},
      // $E0-$EF
      {kCpx, kImmediate, 2, N, D},    {kSbc, kIndirectX, 6, N, D},    {kNop, kImmediate, 2, N, U},    {kIsc, kIndirectX, 8, N, U},
      {kCpx, kZeroPage, 3, N, D},     {kSbc, kZeroPage, 3, N, D},     {kInc, kZeroPage, 5, N, D},     {kIsc, kZeroPage, 5, N, U},
      {kInx, kImplied, 2, N, D},      {kSbc, kImmediate, 2, N, D},    {kNop, kImplied, 2, N, D},      {kSbc, kImmediate, 2, N, U},
      {kCpx, kAbsolute, 4, N, D},     {kSbc, kAbsolute, 4, N, D},     {kInc, kAbsolute, 6, N, D},     {kIsc, kAbsolute, 6, N, U},
      // $F0-$FF
      {kBeq, kRelative, 2, B, D},     {kSbc, kIndirectY, 5, X, D},    {kJam, kImplied, 2, N, U},      {kIsc, kIndirectY, 8, N, U},
      {kNop, kZeroPageX, 4, N, U},    {kSbc, kZeroPageX, 4, N, D},    {kInc, kZeroPageX, 6, N, D},    {kIsc, kZeroPageX, 6, N, U},
      {kSed, kImplied, 2, N, D},      {kSbc, kAbsoluteY, 4, X, D},    {kNop, kImplied, 2, N, U},      {kIsc, kAbsoluteY, 7, N, U},
      {kNop, kAbsoluteX, 4, X, U},    {kSbc, kAbsoluteX, 4, X, D},    {kInc, kAbsoluteX, 7, N, D},    {kIsc, kAbsoluteX, 7, N, U},
  }};
}();

// One opcode as everything in MORVA reads it.  The first columns are the
// listing's and the tracer's: the documented instruction set only, so that
// an undocumented opcode is "xxx", one byte long, with no operand, and ends
// a trail.  The others are the processor's, for every opcode.
struct InstructionRow {
  std::string_view mnemonic;  // three lower-case letters, "xxx" when undocumented
  Mode mode;                  // kImplied when undocumented
  uint8_t length;             // bytes, opcode included (1 when undocumented)
  Flow flow;                  // kUndefined when undocumented
  // What the processor does.
  Operation operation;
  Mode cpuMode;
  Access access;  // with the memory cpuMode addresses (kNone for no memory operand)
  uint8_t cycles;
  PageCrossing crossing;
  bool documented;
  uint8_t writes;      // the registers it writes: kWritesA, kWritesX, kWritesY, kWritesS
  bool waitingStep;    // may be one of a loop that waits (documented opcodes only)
};

using InstructionTable = std::array<InstructionRow, 256>;

// True for the modes whose operand is an address in memory the instruction
// uses (not immediate, accumulator, implied, or a branch offset).
constexpr bool addressesMemory(Mode mode) {
  return mode != Mode::kImplied && mode != Mode::kAccumulator && mode != Mode::kImmediate &&
         mode != Mode::kRelative;
}

constexpr bool waitingStepOf(const Opcode& o, Waiting waiting) {
  const bool plainMode =
      o.mode == Mode::kImmediate || o.mode == Mode::kZeroPage || o.mode == Mode::kAbsolute || o.mode == Mode::kImplied;
  if (!o.documented || !plainMode) return false;
  return waiting == Waiting::kPlainModes || (waiting == Waiting::kImmediateOnly && o.mode == Mode::kImmediate);
}

constexpr InstructionRow instructionRow(const Opcode& o) {
  const OperationInfo& info = kOperations[static_cast<size_t>(o.operation)];
  const bool shiftsA = info.access == Access::kReadModifyWrite && o.mode == Mode::kAccumulator;
  const Flow flow = info.flow == Flow::kJump && o.mode == Mode::kIndirect ? Flow::kIndirectJump : info.flow;
  const bool memory = addressesMemory(o.mode) && info.flow == Flow::kNext;
  const Mode listed = o.documented ? o.mode : Mode::kImplied;
  return {o.documented ? info.mnemonic : std::string_view("xxx"),
          listed,
          kOperandShapes[static_cast<size_t>(listed)].length,
          o.documented ? flow : Flow::kUndefined,
          o.operation,
          o.mode,
          memory ? info.access : Access::kNone,
          o.cycles,
          o.crossing,
          o.documented,
          static_cast<uint8_t>(info.writes | (shiftsA ? kWritesA : 0)),
          waitingStepOf(o, info.waiting)};
}

inline constexpr InstructionTable kInstructionTable = [] {
  InstructionTable table{};
  for (size_t op = 0; op < table.size(); ++op) table[op] = instructionRow(kOpcodes[op]);
  return table;
}();

constexpr const InstructionRow& instructionOf(int opcode) { return kInstructionTable[static_cast<size_t>(opcode & 0xFF)]; }

// The listing's mnemonic and three-character mode code ("zp " with its blank).
std::string_view mnemonicOf(int opcode);
std::string_view modeOf(int opcode);
int32_t instructionLength(int opcode);
int32_t signedByte(int b);

// The three-character code of a mode.
constexpr std::string_view modeCode(Mode mode) { return kOperandShapes[static_cast<size_t>(mode)].mode; }

// The mnemonic of an operation, documented or not ("lax", "jam").
constexpr std::string_view operationName(Operation operation) {
  return kOperations[static_cast<size_t>(operation)].mnemonic;
}

// Where a branch at `address` with offset byte `offset` goes: the address
// after it plus the signed offset, not wrapped (callers that go on in the
// 64 KiB address space wrap it; the listing shows a branch past an end).
constexpr int32_t branchTarget(int32_t address, int offset) {
  return address + 2 + ((offset & 0x80) ? (offset & 0xFF) - 256 : (offset & 0xFF));
}

// Where the processor goes after an instruction, as far as its bytes tell.
struct Successors {
  int32_t next = -1;     // the following instruction (not wrapped), -1 when it does not run on
  int32_t target = -1;   // the address its operand names, in 64 KiB; -1 when none
  char targetLabel = 0;  // the target's label: 'L' a branch, 'S' a jump or call
};

// The successors of the instruction `row` at `address` whose operand bytes
// read `operand` (the low byte alone for a branch).  A branch past either
// end of the address space wraps, as the processor's does.
constexpr Successors successorsOf(const InstructionRow& row, int32_t address, int32_t operand) {
  const FlowFacts& facts = flowFacts(row.flow);
  Successors s;
  if (facts.fallsThrough) s.next = address + row.length;
  if (facts.targetLabel != 0) {
    s.target = (row.flow == Flow::kBranch ? branchTarget(address, operand) : operand) & 0xFFFF;
    s.targetLabel = facts.targetLabel;
  }
  return s;
}

// The shape of an opcode's listing mode.
const OperandShape& operandShapeOf(int opcode);

// True for the operands that name an address: zero page, absolute, branch.
constexpr bool namesAddress(OperandField field) {
  return field == OperandField::kByte || field == OperandField::kWord || field == OperandField::kBranch;
}

}  // namespace morva
