#include "trace/instructions.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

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

// The documented instruction set as the 6502 data sheet lists it: each
// mnemonic with where it sends execution, what it does with an operand in
// memory, and for each mode its opcode and cycles ("+": one more when an
// indexed address crosses a page, "*": the branch rule).
struct DataSheetEntry {
  const char* mnemonic;
  Flow flow;
  Access access;
  const char* forms;
};

constexpr Flow kNx = Flow::kNext;
constexpr Flow kBr = Flow::kBranch;
constexpr Access kNo = Access::kNone;
constexpr Access kRd = Access::kRead;
constexpr Access kWr = Access::kWrite;
constexpr Access kRmw = Access::kReadModifyWrite;

const DataSheetEntry kDataSheet[] = {
    {"adc", kNx, kRd, "zix 61 6, zp 65 3, imm 69 2, abs 6D 4, ziy 71 5+, zpx 75 4, aby 79 4+, abx 7D 4+"},
    {"and", kNx, kRd, "zix 21 6, zp 25 3, imm 29 2, abs 2D 4, ziy 31 5+, zpx 35 4, aby 39 4+, abx 3D 4+"},
    {"asl", kNx, kRmw, "zp 06 5, acc 0A 2, abs 0E 6, zpx 16 6, abx 1E 7"},
    {"bcc", kBr, kNo, "rel 90 2*"},
    {"bcs", kBr, kNo, "rel B0 2*"},
    {"beq", kBr, kNo, "rel F0 2*"},
    {"bit", kNx, kRd, "zp 24 3, abs 2C 4"},
    {"bmi", kBr, kNo, "rel 30 2*"},
    {"bne", kBr, kNo, "rel D0 2*"},
    {"bpl", kBr, kNo, "rel 10 2*"},
    {"brk", Flow::kBreak, kNo, "non 00 7"},
    {"bvc", kBr, kNo, "rel 50 2*"},
    {"bvs", kBr, kNo, "rel 70 2*"},
    {"clc", kNx, kNo, "non 18 2"},
    {"cld", kNx, kNo, "non D8 2"},
    {"cli", kNx, kNo, "non 58 2"},
    {"clv", kNx, kNo, "non B8 2"},
    {"cmp", kNx, kRd, "zix C1 6, zp C5 3, imm C9 2, abs CD 4, ziy D1 5+, zpx D5 4, aby D9 4+, abx DD 4+"},
    {"cpx", kNx, kRd, "imm E0 2, zp E4 3, abs EC 4"},
    {"cpy", kNx, kRd, "imm C0 2, zp C4 3, abs CC 4"},
    {"dec", kNx, kRmw, "zp C6 5, abs CE 6, zpx D6 6, abx DE 7"},
    {"dex", kNx, kNo, "non CA 2"},
    {"dey", kNx, kNo, "non 88 2"},
    {"eor", kNx, kRd, "zix 41 6, zp 45 3, imm 49 2, abs 4D 4, ziy 51 5+, zpx 55 4, aby 59 4+, abx 5D 4+"},
    {"inc", kNx, kRmw, "zp E6 5, abs EE 6, zpx F6 6, abx FE 7"},
    {"inx", kNx, kNo, "non E8 2"},
    {"iny", kNx, kNo, "non C8 2"},
    {"jmp", Flow::kJump, kNo, "abs 4C 3"},
    {"jmp", Flow::kIndirectJump, kNo, "ain 6C 5"},
    {"jsr", Flow::kCall, kNo, "abs 20 6"},
    {"lda", kNx, kRd, "zix A1 6, zp A5 3, imm A9 2, abs AD 4, ziy B1 5+, zpx B5 4, aby B9 4+, abx BD 4+"},
    {"ldx", kNx, kRd, "imm A2 2, zp A6 3, abs AE 4, zpy B6 4, aby BE 4+"},
    {"ldy", kNx, kRd, "imm A0 2, zp A4 3, abs AC 4, zpx B4 4, abx BC 4+"},
    {"lsr", kNx, kRmw, "zp 46 5, acc 4A 2, abs 4E 6, zpx 56 6, abx 5E 7"},
    {"nop", kNx, kNo, "non EA 2"},
    {"ora", kNx, kRd, "zix 01 6, zp 05 3, imm 09 2, abs 0D 4, ziy 11 5+, zpx 15 4, aby 19 4+, abx 1D 4+"},
    {"pha", kNx, kNo, "non 48 3"},
    {"php", kNx, kNo, "non 08 3"},
    {"pla", kNx, kNo, "non 68 4"},
    {"plp", kNx, kNo, "non 28 4"},
    {"rol", kNx, kRmw, "zp 26 5, acc 2A 2, abs 2E 6, zpx 36 6, abx 3E 7"},
    {"ror", kNx, kRmw, "zp 66 5, acc 6A 2, abs 6E 6, zpx 76 6, abx 7E 7"},
    {"rti", Flow::kReturn, kNo, "non 40 6"},
    {"rts", Flow::kReturn, kNo, "non 60 6"},
    {"sbc", kNx, kRd, "zix E1 6, zp E5 3, imm E9 2, abs ED 4, ziy F1 5+, zpx F5 4, aby F9 4+, abx FD 4+"},
    {"sec", kNx, kNo, "non 38 2"},
    {"sed", kNx, kNo, "non F8 2"},
    {"sei", kNx, kNo, "non 78 2"},
    {"sta", kNx, kWr, "zix 81 6, zp 85 3, abs 8D 4, ziy 91 6, zpx 95 4, aby 99 5, abx 9D 5"},
    {"stx", kNx, kWr, "zp 86 3, abs 8E 4, zpy 96 4"},
    {"sty", kNx, kWr, "zp 84 3, abs 8C 4, zpx 94 4"},
    {"tax", kNx, kNo, "non AA 2"},
    {"tay", kNx, kNo, "non A8 2"},
    {"tsx", kNx, kNo, "non BA 2"},
    {"txa", kNx, kNo, "non 8A 2"},
    {"txs", kNx, kNo, "non 9A 2"},
    {"tya", kNx, kNo, "non 98 2"},
};

// One "mode opcode cycles" form of a data sheet entry.
struct Form {
  std::string mode;
  int opcode;
  int cycles;
  PageCrossing crossing;
};

std::vector<Form> formsOf(const std::string& text) {
  std::vector<Form> forms;
  std::istringstream in(text);
  std::string mode;
  std::string opcode;
  std::string cycles;
  while (in >> mode >> opcode >> cycles) {
    if (cycles.back() == ',') cycles.pop_back();
    const char rule = cycles.back();
    forms.push_back({mode == "zp" ? "zp " : mode, std::stoi(opcode, nullptr, 16), cycles[0] - '0',
                     rule == '+'   ? PageCrossing::kIndexedRead
                     : rule == '*' ? PageCrossing::kBranch
                                   : PageCrossing::kNever});
  }
  return forms;
}

TEST(InstructionTable, MatchesTheDataSheet) {
  const std::map<std::string, int32_t> lengthOfMode = {
      {"non", 1}, {"acc", 1}, {"imm", 2}, {"zp ", 2}, {"zpx", 2}, {"zpy", 2}, {"zix", 2},
      {"ziy", 2}, {"rel", 2}, {"abs", 3}, {"abx", 3}, {"aby", 3}, {"ain", 3}};
  const std::set<std::string> memoryModes = {"zp ", "zpx", "zpy", "zix", "ziy", "abs", "abx", "aby"};
  std::set<int> listed;
  for (const DataSheetEntry& entry : kDataSheet) {
    for (const Form& form : formsOf(entry.forms)) {
      const InstructionRow& row = instructionOf(form.opcode);
      SCOPED_TRACE(std::string(entry.mnemonic) + " " + form.mode);
      listed.insert(form.opcode);
      EXPECT_TRUE(row.documented);
      EXPECT_EQ(row.mnemonic, entry.mnemonic);
      EXPECT_EQ(modeCode(row.mode), form.mode);
      EXPECT_EQ(row.cpuMode, row.mode);
      EXPECT_EQ(operationName(row.operation), entry.mnemonic);
      EXPECT_EQ(row.length, lengthOfMode.at(form.mode));
      EXPECT_EQ(row.flow, entry.flow);
      EXPECT_EQ(row.access, memoryModes.count(form.mode) ? entry.access : Access::kNone);
      EXPECT_EQ(row.cycles, form.cycles);
      EXPECT_EQ(row.crossing, form.crossing);
    }
  }
  EXPECT_EQ(listed.size(), 151u);
  for (int op = 0; op < 256; ++op) {
    if (listed.count(op)) continue;
    EXPECT_FALSE(instructionOf(op).documented) << op;
    EXPECT_EQ(instructionOf(op).flow, Flow::kUndefined) << op;
  }
}

// The undocumented opcodes keep "xxx" in the listing and carry what the
// NMOS part really does for the machine.
TEST(InstructionTable, UndocumentedOpcodesCarryTheirRealOperation) {
  struct Case {
    int opcode;
    const char* mnemonic;
    const char* mode;
    int cycles;
    PageCrossing crossing;
    Access access;
  } cases[] = {
      {0xA7, "lax", "zp ", 3, PageCrossing::kNever, Access::kRead},
      {0xB3, "lax", "ziy", 5, PageCrossing::kIndexedRead, Access::kRead},
      {0xBF, "lax", "aby", 4, PageCrossing::kIndexedRead, Access::kRead},
      {0x87, "sax", "zp ", 3, PageCrossing::kNever, Access::kWrite},
      {0x97, "sax", "zpy", 4, PageCrossing::kNever, Access::kWrite},
      {0x83, "sax", "zix", 6, PageCrossing::kNever, Access::kWrite},
      {0xC7, "dcp", "zp ", 5, PageCrossing::kNever, Access::kReadModifyWrite},
      {0xDB, "dcp", "aby", 7, PageCrossing::kNever, Access::kReadModifyWrite},
      {0xE3, "isc", "zix", 8, PageCrossing::kNever, Access::kReadModifyWrite},
      {0xF3, "isc", "ziy", 8, PageCrossing::kNever, Access::kReadModifyWrite},
      {0x0F, "slo", "abs", 6, PageCrossing::kNever, Access::kReadModifyWrite},
      {0x3F, "rla", "abx", 7, PageCrossing::kNever, Access::kReadModifyWrite},
      {0x57, "sre", "zpx", 6, PageCrossing::kNever, Access::kReadModifyWrite},
      {0x67, "rra", "zp ", 5, PageCrossing::kNever, Access::kReadModifyWrite},
      {0x0B, "anc", "imm", 2, PageCrossing::kNever, Access::kNone},
      {0x2B, "anc", "imm", 2, PageCrossing::kNever, Access::kNone},
      {0x4B, "alr", "imm", 2, PageCrossing::kNever, Access::kNone},
      {0x6B, "arr", "imm", 2, PageCrossing::kNever, Access::kNone},
      {0xCB, "sbx", "imm", 2, PageCrossing::kNever, Access::kNone},
      {0xEB, "sbc", "imm", 2, PageCrossing::kNever, Access::kNone},
      {0x1A, "nop", "non", 2, PageCrossing::kNever, Access::kNone},
      {0x80, "nop", "imm", 2, PageCrossing::kNever, Access::kNone},
      {0x04, "nop", "zp ", 3, PageCrossing::kNever, Access::kRead},
      {0x14, "nop", "zpx", 4, PageCrossing::kNever, Access::kRead},
      {0x0C, "nop", "abs", 4, PageCrossing::kNever, Access::kRead},
      {0xFC, "nop", "abx", 4, PageCrossing::kIndexedRead, Access::kRead},
      {0x8B, "ane", "imm", 2, PageCrossing::kNever, Access::kNone},
      {0xAB, "lxa", "imm", 2, PageCrossing::kNever, Access::kNone},
      {0x93, "sha", "ziy", 6, PageCrossing::kNever, Access::kWrite},
      {0x9F, "sha", "aby", 5, PageCrossing::kNever, Access::kWrite},
      {0x9E, "shx", "aby", 5, PageCrossing::kNever, Access::kWrite},
      {0x9C, "shy", "abx", 5, PageCrossing::kNever, Access::kWrite},
      {0x9B, "tas", "aby", 5, PageCrossing::kNever, Access::kWrite},
      {0xBB, "las", "aby", 4, PageCrossing::kIndexedRead, Access::kRead},
  };
  for (const auto& c : cases) {
    const InstructionRow& row = instructionOf(c.opcode);
    SCOPED_TRACE(c.opcode);
    EXPECT_EQ(row.mnemonic, "xxx");
    EXPECT_EQ(row.flow, Flow::kUndefined);
    EXPECT_EQ(operationName(row.operation), c.mnemonic);
    EXPECT_EQ(modeCode(row.cpuMode), c.mode);
    EXPECT_EQ(row.cycles, c.cycles);
    EXPECT_EQ(row.crossing, c.crossing);
    EXPECT_EQ(row.access, c.access);
  }
  std::vector<int> jams;
  for (int op = 0; op < 256; ++op) {
    if (instructionOf(op).operation == Operation::kJam) jams.push_back(op);
  }
  EXPECT_EQ(jams, (std::vector<int>{0x02, 0x12, 0x22, 0x32, 0x42, 0x52, 0x62, 0x72, 0x92, 0xB2, 0xD2, 0xF2}));
}

TEST(BranchTarget, CountsFromTheNextInstructionWithoutWrapping) {
  struct Case {
    int32_t address;
    int offset;
    int32_t target;
  } cases[] = {{0x1000, 0x00, 0x1002}, {0x1000, 0x7F, 0x1081}, {0x1000, 0x80, 0x0F82},
               {0x1000, 0xFE, 0x1000}, {0x0000, 0xF0, -14},    {0xFFF0, 0x20, 0x10012}};
  for (const auto& c : cases) EXPECT_EQ(branchTarget(c.address, c.offset), c.target) << c.address << " " << c.offset;
}

// Where code goes on after each kind of instruction, at the ends of the
// address space too: a branch wraps, the next address does not.
TEST(Successors, FollowTheFlowOfEachKindOfInstruction) {
  struct Case {
    int opcode;
    int32_t address;
    int32_t operand;
    int32_t next;
    int32_t target;
    char label;
  };
  const Case cases[] = {
      {0xA9, 0x1000, 0x0005, 0x1002, -1, 0},      // lda #: on to the next
      {0xD0, 0x1000, 0x00FE, 0x1002, 0x1000, 'L'},  // bne back to itself
      {0xD0, 0xFFF0, 0x0020, 0xFFF2, 0x0012, 'L'},  // a branch past $FFFF wraps
      {0x10, 0x0002, 0x0080, 0x0004, 0xFF84, 'L'},  // and one before $0000
      {0x20, 0x1000, 0xFFD2, 0x1003, 0xFFD2, 'S'},  // jsr: the target and the next
      {0x4C, 0x1000, 0x2000, -1, 0x2000, 'S'},      // jmp: the target only
      {0x6C, 0x1000, 0x0314, -1, -1, 0},            // jmp (): neither
      {0x60, 0x1000, 0x0000, -1, -1, 0},            // rts
      {0x40, 0x1000, 0x0000, -1, -1, 0},            // rti
      {0x00, 0x1000, 0x0000, -1, -1, 0},            // brk
      {0x02, 0x1000, 0x0000, -1, -1, 0},            // an undocumented opcode
      {0xEA, 0xFFFF, 0x0000, 0x10000, -1, 0},       // nop at $FFFF: the next is past the end
  };
  for (const Case& c : cases) {
    const Successors s = successorsOf(instructionOf(c.opcode), c.address, c.operand);
    EXPECT_EQ(s.next, c.next) << std::hex << c.opcode;
    EXPECT_EQ(s.target, c.target) << std::hex << c.opcode;
    EXPECT_EQ(s.targetLabel, c.label) << std::hex << c.opcode;
  }
}

// The three rules every reader of code shares, for every opcode.
TEST(FlowFacts, EndsFallsThroughAndPlausibleCode) {
  const std::set<int> ends = {0x40, 0x4C, 0x60, 0x6C};
  for (int op = 0; op < 256; ++op) {
    const InstructionRow& row = instructionOf(op);
    const bool brk = op == 0x00;
    EXPECT_EQ(endsFlow(row.flow), ends.count(op) == 1) << std::hex << op;
    EXPECT_EQ(plausibleCode(row.flow), row.documented && !brk) << std::hex << op;
    EXPECT_EQ(fallsThrough(row.flow), row.documented && !brk && ends.count(op) == 0) << std::hex << op;
  }
}

// The registers an instruction writes, the mode deciding for the shifts.
TEST(InstructionTable, RegistersWritten) {
  const std::vector<std::pair<int, uint8_t>> cases = {
      {0xA9, kWritesA},                        // lda #
      {0xA2, kWritesX},                        // ldx #
      {0xBC, kWritesY},                        // ldy abs,x: Y, not the index
      {0x0A, kWritesA},                        // asl a
      {0x0E, 0},                               // asl abs: memory only
      {0x8D, 0},                               // sta abs
      {0xC9, 0},                               // cmp #: flags only
      {0xAA, kWritesX},                        // tax: not A
      {0x8A, kWritesA},                        // txa
      {0xBA, kWritesX},                        // tsx
      {0x9A, kWritesS},                        // txs
      {0x68, kWritesA | kWritesS},             // pla
      {0x20, kWritesS},                        // jsr
      {0xAF, kWritesA | kWritesX},             // lax abs, undocumented
      {0xBB, kWritesA | kWritesX | kWritesS},  // las abs,y
  };
  for (const auto& [opcode, writes] : cases) EXPECT_EQ(instructionOf(opcode).writes, writes) << std::hex << opcode;
}

// A loop that waits is made of loads, compares and BIT in the plain modes,
// and AND or ORA with a constant; nothing that writes memory, indexes or
// is undocumented.
TEST(InstructionTable, WaitingSteps) {
  const std::set<int> waiting = {
      0xA9, 0xA5, 0xAD,  // lda # zp abs
      0xA2, 0xA6, 0xAE,  // ldx
      0xA0, 0xA4, 0xAC,  // ldy
      0xC9, 0xC5, 0xCD,  // cmp
      0xE0, 0xE4, 0xEC,  // cpx
      0xC0, 0xC4, 0xCC,  // cpy
      0x24, 0x2C,        // bit
      0x29, 0x09,        // and #, ora #
      0xEA,              // nop
  };
  for (int op = 0; op < 256; ++op) EXPECT_EQ(instructionOf(op).waitingStep, waiting.count(op) == 1) << std::hex << op;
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
