#include "trace/instructions.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace morva {
namespace {

TEST(InstructionTable, ModeCountsOfTheDocumentedSet) {
  std::map<std::string, int> counts;
  for (int op = 0; op < 256; ++op) ++counts[std::string(modeOf(op))];
  const std::map<std::string, int> expected = {
      {"non", 130}, {"abs", 23}, {"zp ", 21}, {"zpx", 16}, {"abx", 15}, {"imm", 11}, {"aby", 9},
      {"zix", 8},   {"ziy", 8},  {"rel", 8},  {"acc", 4},  {"zpy", 2},  {"ain", 1}};
  EXPECT_EQ(counts, expected);
}

TEST(InstructionTable, UndocumentedOpcodesAreOneByteWithoutMode) {
  int undocumented = 0;
  for (int op = 0; op < 256; ++op) {
    ASSERT_EQ(mnemonicOf(op).size(), 3u) << op;
    ASSERT_EQ(modeOf(op).size(), 3u) << op;
    if (mnemonicOf(op) != "xxx") continue;
    ++undocumented;
    EXPECT_EQ(modeOf(op), "non") << op;
    EXPECT_EQ(instructionLength(op), 1) << op;
  }
  EXPECT_EQ(undocumented, 105);
  for (int op : {0x02, 0xFF, 0x80, 0x89, 0x9E, 0x0C, 0x1A, 0xEB}) EXPECT_EQ(mnemonicOf(op), "xxx") << op;
}

TEST(InstructionTable, DecodesSelectedOpcodes) {
  struct Case {
    int opcode;
    const char* mnemonic;
    const char* mode;
    int32_t length;
  } cases[] = {
      {0x00, "brk", "non", 1}, {0x20, "jsr", "abs", 3}, {0x4C, "jmp", "abs", 3}, {0x6C, "jmp", "ain", 3},
      {0x0A, "asl", "acc", 1}, {0x4A, "lsr", "acc", 1}, {0xA2, "ldx", "imm", 2}, {0x96, "stx", "zpy", 2},
      {0xB6, "ldx", "zpy", 2}, {0xBE, "ldx", "aby", 3}, {0x21, "and", "zix", 2}, {0x31, "and", "ziy", 2},
      {0x85, "sta", "zp ", 2}, {0x95, "sta", "zpx", 2}, {0x9D, "sta", "abx", 3}, {0x60, "rts", "non", 1},
      {0x40, "rti", "non", 1}, {0xD0, "bne", "rel", 2}, {0x10, "bpl", "rel", 2}, {0xF0, "beq", "rel", 2},
      {0xEA, "nop", "non", 1}, {0xA9, "lda", "imm", 2}, {0xAD, "lda", "abs", 3}, {0xFE, "inc", "abx", 3},
      {0x24, "bit", "zp ", 2}, {0x2C, "bit", "abs", 3}, {0xA0, "ldy", "imm", 2}, {0xE0, "cpx", "imm", 2},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(mnemonicOf(c.opcode), c.mnemonic) << c.opcode;
    EXPECT_EQ(modeOf(c.opcode), c.mode) << c.opcode;
    EXPECT_EQ(instructionLength(c.opcode), c.length) << c.opcode;
  }
}

TEST(InstructionTable, LengthFollowsTheMode) {
  const std::map<std::string, int32_t> lengthOfMode = {
      {"non", 1}, {"acc", 1}, {"imm", 2}, {"zp ", 2}, {"zpx", 2}, {"zpy", 2}, {"zix", 2},
      {"ziy", 2}, {"rel", 2}, {"abs", 3}, {"abx", 3}, {"aby", 3}, {"ain", 3}};
  for (int op = 0; op < 256; ++op) {
    const auto it = lengthOfMode.find(std::string(modeOf(op)));
    ASSERT_NE(it, lengthOfMode.end()) << op;
    EXPECT_EQ(instructionLength(op), it->second) << op;
  }
}

TEST(InstructionTable, EveryOpcodeHasTheShapeOfItsModeAndItsOperandBytes) {
  const std::map<OperandField, int32_t> lengthOfField = {
      {OperandField::kNone, 1}, {OperandField::kAccumulator, 1}, {OperandField::kImmediate, 2},
      {OperandField::kByte, 2}, {OperandField::kBranch, 2},      {OperandField::kWord, 3}};
  for (int op = 0; op < 256; ++op) {
    const OperandShape& shape = operandShapeOf(op);
    EXPECT_EQ(shape.mode, modeOf(op)) << op;
    EXPECT_EQ(lengthOfField.at(shape.field), instructionLength(op)) << op;
  }
}

TEST(SignedByte, TestsOnlyBitSeven) {
  struct Case {
    int byte;
    int32_t value;
  } cases[] = {{0, 0}, {1, 1}, {127, 127}, {128, -128}, {129, -127}, {0xFE, -2}, {255, -1}};
  for (const auto& c : cases) EXPECT_EQ(signedByte(c.byte), c.value) << c.byte;
}

}  // namespace
}  // namespace morva
