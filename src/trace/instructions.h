// The documented 6502 instruction set as one constant table.
#pragma once

#include <cstdint>
#include <string_view>

namespace morva {

struct InstructionInfo {
  char mnemonic[4];  // three lower-case letters, "xxx" for undocumented opcodes
  char mode[4];      // "non" "acc" "imm" "zp " "zpx" "zpy" "zix" "ziy" "rel" "abs" "abx" "aby" "ain"
};

extern const InstructionInfo kInstructionTable[256];

std::string_view mnemonicOf(int opcode);
std::string_view modeOf(int opcode);
int32_t instructionLength(int opcode);
int32_t signedByte(int b);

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
  std::string_view mode;  // as in the instruction table
  OperandField field;
  std::string_view open;   // "#" or "(", before the value
  std::string_view close;  // ",x" ",y" ",x)" "),y" ")", after it
};

// The shape of an opcode's mode, from a table made once for all 256.
const OperandShape& operandShapeOf(int opcode);

// True for the operands that name an address: zero page, absolute, branch.
constexpr bool namesAddress(OperandField field) {
  return field == OperandField::kByte || field == OperandField::kWord || field == OperandField::kBranch;
}

}  // namespace morva
