#include "trace/instructions.h"

#include <array>

namespace morva {

// Indexed by opcode.  Undocumented opcodes are "xxx" with mode "non"; the
// zero-page mode carries a trailing blank so that every mode is three
// characters long.
const InstructionInfo kInstructionTable[256] = {
    // $00-$0F
    {"brk", "non"}, {"ora", "zix"}, {"xxx", "non"}, {"xxx", "non"}, {"xxx", "non"}, {"ora", "zp "}, {"asl", "zp "}, {"xxx", "non"},
    {"php", "non"}, {"ora", "imm"}, {"asl", "acc"}, {"xxx", "non"}, {"xxx", "non"}, {"ora", "abs"}, {"asl", "abs"}, {"xxx", "non"},
    // $10-$1F
    {"bpl", "rel"}, {"ora", "ziy"}, {"xxx", "non"}, {"xxx", "non"}, {"xxx", "non"}, {"ora", "zpx"}, {"asl", "zpx"}, {"xxx", "non"},
    {"clc", "non"}, {"ora", "aby"}, {"xxx", "non"}, {"xxx", "non"}, {"xxx", "non"}, {"ora", "abx"}, {"asl", "abx"}, {"xxx", "non"},
    // $20-$2F
    {"jsr", "abs"}, {"and", "zix"}, {"xxx", "non"}, {"xxx", "non"}, {"bit", "zp "}, {"and", "zp "}, {"rol", "zp "}, {"xxx", "non"},
    {"plp", "non"}, {"and", "imm"}, {"rol", "acc"}, {"xxx", "non"}, {"bit", "abs"}, {"and", "abs"}, {"rol", "abs"}, {"xxx", "non"},
    // $30-$3F
    {"bmi", "rel"}, {"and", "ziy"}, {"xxx", "non"}, {"xxx", "non"}, {"xxx", "non"}, {"and", "zpx"}, {"rol", "zpx"}, {"xxx", "non"},
    {"sec", "non"}, {"and", "aby"}, {"xxx", "non"}, {"xxx", "non"}, {"xxx", "non"}, {"and", "abx"}, {"rol", "abx"}, {"xxx", "non"},
    // $40-$4F
    {"rti", "non"}, {"eor", "zix"}, {"xxx", "non"}, {"xxx", "non"}, {"xxx", "non"}, {"eor", "zp "}, {"lsr", "zp "}, {"xxx", "non"},
    {"pha", "non"}, {"eor", "imm"}, {"lsr", "acc"}, {"xxx", "non"}, {"jmp", "abs"}, {"eor", "abs"}, {"lsr", "abs"}, {"xxx", "non"},
    // $50-$5F
    {"bvc", "rel"}, {"eor", "ziy"}, {"xxx", "non"}, {"xxx", "non"}, {"xxx", "non"}, {"eor", "zpx"}, {"lsr", "zpx"}, {"xxx", "non"},
    {"cli", "non"}, {"eor", "aby"}, {"xxx", "non"}, {"xxx", "non"}, {"xxx", "non"}, {"eor", "abx"}, {"lsr", "abx"}, {"xxx", "non"},
    // $60-$6F
    {"rts", "non"}, {"adc", "zix"}, {"xxx", "non"}, {"xxx", "non"}, {"xxx", "non"}, {"adc", "zp "}, {"ror", "zp "}, {"xxx", "non"},
    {"pla", "non"}, {"adc", "imm"}, {"ror", "acc"}, {"xxx", "non"}, {"jmp", "ain"}, {"adc", "abs"}, {"ror", "abs"}, {"xxx", "non"},
    // $70-$7F
    {"bvs", "rel"}, {"adc", "ziy"}, {"xxx", "non"}, {"xxx", "non"}, {"xxx", "non"}, {"adc", "zpx"}, {"ror", "zpx"}, {"xxx", "non"},
    {"sei", "non"}, {"adc", "aby"}, {"xxx", "non"}, {"xxx", "non"}, {"xxx", "non"}, {"adc", "abx"}, {"ror", "abx"}, {"xxx", "non"},
    // $80-$8F
    {"xxx", "non"}, {"sta", "zix"}, {"xxx", "non"}, {"xxx", "non"}, {"sty", "zp "}, {"sta", "zp "}, {"stx", "zp "}, {"xxx", "non"},
    {"dey", "non"}, {"xxx", "non"}, {"txa", "non"}, {"xxx", "non"}, {"sty", "abs"}, {"sta", "abs"}, {"stx", "abs"}, {"xxx", "non"},
    // $90-$9F
    {"bcc", "rel"}, {"sta", "ziy"}, {"xxx", "non"}, {"xxx", "non"}, {"sty", "zpx"}, {"sta", "zpx"}, {"stx", "zpy"}, {"xxx", "non"},
    {"tya", "non"}, {"sta", "aby"}, {"txs", "non"}, {"xxx", "non"}, {"xxx", "non"}, {"sta", "abx"}, {"xxx", "non"}, {"xxx", "non"},
    // $A0-$AF
    {"ldy", "imm"}, {"lda", "zix"}, {"ldx", "imm"}, {"xxx", "non"}, {"ldy", "zp "}, {"lda", "zp "}, {"ldx", "zp "}, {"xxx", "non"},
    {"tay", "non"}, {"lda", "imm"}, {"tax", "non"}, {"xxx", "non"}, {"ldy", "abs"}, {"lda", "abs"}, {"ldx", "abs"}, {"xxx", "non"},
    // $B0-$BF
    {"bcs", "rel"}, {"lda", "ziy"}, {"xxx", "non"}, {"xxx", "non"}, {"ldy", "zpx"}, {"lda", "zpx"}, {"ldx", "zpy"}, {"xxx", "non"},
    {"clv", "non"}, {"lda", "aby"}, {"tsx", "non"}, {"xxx", "non"}, {"ldy", "abx"}, {"lda", "abx"}, {"ldx", "aby"}, {"xxx", "non"},
    // $C0-$CF
    {"cpy", "imm"}, {"cmp", "zix"}, {"xxx", "non"}, {"xxx", "non"}, {"cpy", "zp "}, {"cmp", "zp "}, {"dec", "zp "}, {"xxx", "non"},
    {"iny", "non"}, {"cmp", "imm"}, {"dex", "non"}, {"xxx", "non"}, {"cpy", "abs"}, {"cmp", "abs"}, {"dec", "abs"}, {"xxx", "non"},
    // $D0-$DF
    {"bne", "rel"}, {"cmp", "ziy"}, {"xxx", "non"}, {"xxx", "non"}, {"xxx", "non"}, {"cmp", "zpx"}, {"dec", "zpx"}, {"xxx", "non"},
    {"cld", "non"}, {"cmp", "aby"}, {"xxx", "non"}, {"xxx", "non"}, {"xxx", "non"}, {"cmp", "abx"}, {"dec", "abx"}, {"xxx", "non"},
    // $E0-$EF
    {"cpx", "imm"}, {"sbc", "zix"}, {"xxx", "non"}, {"xxx", "non"}, {"cpx", "zp "}, {"sbc", "zp "}, {"inc", "zp "}, {"xxx", "non"},
    {"inx", "non"}, {"sbc", "imm"}, {"nop", "non"}, {"xxx", "non"}, {"cpx", "abs"}, {"sbc", "abs"}, {"inc", "abs"}, {"xxx", "non"},
    // $F0-$FF
    {"beq", "rel"}, {"sbc", "ziy"}, {"xxx", "non"}, {"xxx", "non"}, {"xxx", "non"}, {"sbc", "zpx"}, {"inc", "zpx"}, {"xxx", "non"},
    {"sed", "non"}, {"sbc", "aby"}, {"xxx", "non"}, {"xxx", "non"}, {"xxx", "non"}, {"sbc", "abx"}, {"inc", "abx"}, {"xxx", "non"},
};

std::string_view mnemonicOf(int opcode) {
  return std::string_view(kInstructionTable[opcode & 0xFF].mnemonic, 3);
}

std::string_view modeOf(int opcode) { return std::string_view(kInstructionTable[opcode & 0xFF].mode, 3); }

int32_t instructionLength(int opcode) {
  const std::string_view mode = modeOf(opcode);
  switch (mode[0]) {
    case 'a':
      return mode == "acc" ? 1 : 3;
    case 'r':
    case 'z':
    case 'i':
      return 2;
    case 'n':
      return 1;
    default:
      return 0;
  }
}

int32_t signedByte(int b) { return (b & 0x80) ? (b & 0xFF) - 256 : (b & 0xFF); }

namespace {

constexpr OperandShape kOperandShapes[] = {
    {"non", OperandField::kNone, "", ""},
    {"acc", OperandField::kAccumulator, "", ""},
    {"imm", OperandField::kImmediate, "#", ""},
    {"zp ", OperandField::kByte, "", ""},
    {"zpx", OperandField::kByte, "", ",x"},
    {"zpy", OperandField::kByte, "", ",y"},
    {"zix", OperandField::kByte, "(", ",x)"},
    {"ziy", OperandField::kByte, "(", "),y"},
    {"rel", OperandField::kBranch, "", ""},
    {"abs", OperandField::kWord, "", ""},
    {"abx", OperandField::kWord, "", ",x"},
    {"aby", OperandField::kWord, "", ",y"},
    {"ain", OperandField::kWord, "(", ")"},
};

}  // namespace

const OperandShape& operandShapeOf(int opcode) {
  static const std::array<const OperandShape*, 256> kShapeOfOpcode = [] {
    std::array<const OperandShape*, 256> shapes{};
    for (int op = 0; op < 256; ++op) {
      shapes[static_cast<size_t>(op)] = &kOperandShapes[0];
      for (const OperandShape& shape : kOperandShapes) {
        if (shape.mode == modeOf(op)) shapes[static_cast<size_t>(op)] = &shape;
      }
    }
    return shapes;
  }();
  return *kShapeOfOpcode[static_cast<size_t>(opcode & 0xFF)];
}

}  // namespace morva
