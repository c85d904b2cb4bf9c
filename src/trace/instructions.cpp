#include "trace/instructions.h"

namespace morva {

std::string_view mnemonicOf(int opcode) { return instructionOf(opcode).mnemonic; }

std::string_view modeOf(int opcode) { return modeCode(instructionOf(opcode).mode); }

int32_t instructionLength(int opcode) { return instructionOf(opcode).length; }

int32_t signedByte(int b) { return (b & 0x80) ? (b & 0xFF) - 256 : (b & 0xFF); }

const OperandShape& operandShapeOf(int opcode) {
  return kOperandShapes[static_cast<size_t>(instructionOf(opcode).mode)];
}

}  // namespace morva
