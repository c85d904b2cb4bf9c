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

}  // namespace morva
