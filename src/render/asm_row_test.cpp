#include "render/asm_row.h"

#include <cctype>

#include "render_fixture.h"
#include "case_names.h"
#include "trace/instructions.h"

namespace morva {
namespace {

struct AsmCase {
  const char* what;
  int32_t at;
  std::vector<int> bytes;
  std::vector<std::pair<int32_t, std::string>> labels;
  std::vector<Segment> row;
  int32_t length;
};

class AsmRowTest : public RenderTest, public ::testing::WithParamInterface<AsmCase> {};

TEST_P(AsmRowTest, DrawsTheInstructionInItsColours) {
  const AsmCase& c = GetParam();
  std::vector<int> bytes = c.bytes;
  bytes.push_back(0xEA);  // a nop after it shows where the next row starts
  load(c.at, bytes, kClassAsm);
  for (const auto& [address, name] : c.labels) label(address, name);
  const int32_t top = c.at;
  draw(top);
  expectContent(1, c.row);
  std::vector<std::string> rows = entries();
  std::erase(rows, "----");
  ASSERT_GE(rows.size(), 2u);
  EXPECT_EQ(rows[1], hex4(top + c.length));
}

const std::vector<Segment> kLdaImmediate = {
    {"lda", 3}, {"#$", 7}, {"41", 2}, {" '", 7}, {"A", 14}, {"'", 7}};

INSTANTIATE_TEST_SUITE_P(
    Modes, AsmRowTest,
    ::testing::Values(
        AsmCase{"immediate with its character", 0x1000, {0xA9, 0x41}, {}, kLdaImmediate, 2},
        AsmCase{"immediate above 127 has no character", 0x1000, {0xA9, 0x80}, {},
                {{"lda", 3}, {"#$", 7}, {"80", 2}}, 2},
        AsmCase{"immediate below 32 has no character", 0x1000, {0xA9, 0x1F}, {},
                {{"lda", 3}, {"#$", 7}, {"1F", 2}}, 2},
        AsmCase{"immediate blank between apostrophes", 0x1000, {0xA9, 0x20}, {},
                {{"lda", 3}, {"#$", 7}, {"20", 2}, {" '", 7}, {" ", 14}, {"'", 7}}, 2},
        AsmCase{"immediate 127 still quoted", 0x1000, {0xA2, 0x7F}, {},
                {{"ldx", 3}, {"#$", 7}, {"7F", 2}, {" '", 7}, {"\x7F", 14}, {"'", 7}}, 2},
        AsmCase{"jsr to a named routine with its note", 0x1000, {0x20, 0xD2, 0xFF},
                {{0xFFD2, "kCHROUT"}},
                {{"jsr", 3}, {" $", 7}, {"kCHROUT", 10}, {" (FFD2)", 7}}, 3},
        AsmCase{"jsr without a label", 0x1000, {0x20, 0xD2, 0xFF}, {},
                {{"jsr", 3}, {" $", 7}, {"FFD2", 2}}, 3},
        AsmCase{"zero page as four digits", 0x1000, {0xA5, 0xFB}, {},
                {{"lda", 3}, {" $", 7}, {"00FB", 2}}, 2},
        AsmCase{"zero page named", 0x1000, {0x85, 0xFB}, {{0xFB, "ptr"}},
                {{"sta", 3}, {" $", 7}, {"ptr", 10}, {" (00FB)", 7}}, 2},
        AsmCase{"indirect indexed by y", 0x1000, {0xB1, 0xFB}, {},
                {{"lda", 3}, {"($", 7}, {"00FB", 2}, {"),y", 7}}, 2},
        AsmCase{"indirect indexed by y, note after the suffix", 0x1000, {0xB1, 0xFB},
                {{0xFB, "ptr"}}, {{"lda", 3}, {"($", 7}, {"ptr", 10}, {"),y (00FB)", 7}}, 2},
        AsmCase{"indexed indirect by x", 0x1000, {0xA1, 0x10}, {},
                {{"lda", 3}, {"($", 7}, {"0010", 2}, {",x)", 7}}, 2},
        AsmCase{"zero page indexed by x", 0x1000, {0xB5, 0x02}, {},
                {{"lda", 3}, {" $", 7}, {"0002", 2}, {",x", 7}}, 2},
        AsmCase{"zero page indexed by y", 0x1000, {0xB6, 0x02}, {},
                {{"ldx", 3}, {" $", 7}, {"0002", 2}, {",y", 7}}, 2},
        AsmCase{"absolute indexed by x, note after the suffix", 0x1000, {0x9D, 0x20, 0xD0},
                {{0xD020, "vBorder"}},
                {{"sta", 3}, {" $", 7}, {"vBorder", 10}, {",x (D020)", 7}}, 3},
        AsmCase{"absolute indexed by y", 0x1000, {0xB9, 0x00, 0x04}, {},
                {{"lda", 3}, {" $", 7}, {"0400", 2}, {",y", 7}}, 3},
        AsmCase{"indirect jump with its note", 0x1000, {0x6C, 0x14, 0x03}, {{0x0314, "CINV"}},
                {{"jmp", 3}, {"($", 7}, {"CINV", 10}, {") (0314)", 7}}, 3},
        AsmCase{"accumulator", 0x1000, {0x0A}, {}, {{"asl", 3}, {" a", 7}}, 1},
        AsmCase{"implied", 0x1000, {0xE8}, {}, {{"inx", 3}}, 1},
        AsmCase{"undocumented opcode", 0x1000, {0x02}, {}, {{"xxx", 3}}, 1},
        AsmCase{"branch to itself", 0x1000, {0xD0, 0xFE}, {},
                {{"bne", 3}, {" $", 7}, {"1000", 2}}, 2},
        AsmCase{"branch forward", 0x1000, {0xD0, 0x02}, {},
                {{"bne", 3}, {" $", 7}, {"1004", 2}}, 2},
        AsmCase{"branch to an L name has no note", 0x1000, {0xD0, 0x02}, {{0x1004, "L1004"}},
                {{"bne", 3}, {" $", 7}, {"L1004", 10}}, 2},
        AsmCase{"branch to another name has its note", 0x1000, {0xD0, 0x02}, {{0x1004, "loop"}},
                {{"bne", 3}, {" $", 7}, {"loop", 10}, {" (1004)", 7}}, 2},
        AsmCase{"an L name of another address gets the note", 0x1000, {0x20, 0x00, 0x20},
                {{0x2000, "L1004"}}, {{"jsr", 3}, {" $", 7}, {"L1004", 10}, {" (2000)", 7}}, 3},
        AsmCase{"branch below address 0 matches no label", 0x0000, {0xD0, 0x80},
                {{0xFF82, "high"}}, {{"bne", 3}, {" $", 7}, {"FF82", 2}}, 2}),
    NamedBy<&AsmCase::what>());

struct FlowCase {
  std::vector<int> bytes;
  bool separator;
};

class AsmFlowTest : public RenderTest, public ::testing::WithParamInterface<FlowCase> {};

TEST_P(AsmFlowTest, JumpsAndReturnsAreFollowedByAnEmptyRow) {
  std::vector<int> bytes = GetParam().bytes;
  const int32_t next = 0x1000 + static_cast<int32_t>(bytes.size());
  bytes.push_back(0xEA);
  load(0x1000, bytes, kClassAsm);
  draw(0x1000);
  const std::vector<std::string> want =
      GetParam().separator ? std::vector<std::string>{"1000", "----", hex4(next)}
                           : std::vector<std::string>{"1000", hex4(next)};
  EXPECT_EQ(entries(), want);
  if (GetParam().separator) {
    EXPECT_EQ(text(2), "");
  }
}

INSTANTIATE_TEST_SUITE_P(Mnemonics, AsmFlowTest,
                         ::testing::Values(FlowCase{{0x60}, true},              // rts
                                           FlowCase{{0x40}, true},              // rti
                                           FlowCase{{0x4C, 0x00, 0x10}, true},  // jmp
                                           FlowCase{{0x6C, 0x00, 0x10}, true},  // jmp ()
                                           FlowCase{{0x20, 0x00, 0x10}, false}, // jsr
                                           FlowCase{{0x00}, false},             // brk
                                           FlowCase{{0xD0, 0x00}, false}),      // bne
                         [](const ::testing::TestParamInfo<FlowCase>& p) {
                           const int op = p.param.bytes[0];
                           return std::string(mnemonicOf(op)) + "_" + hex2(op);
                         });

using AsmPageTest = RenderTest;

TEST_F(AsmPageTest, OperandBytesAreReadPastTheEndOfTheProgram) {
  // A lone jsr opcode at the end: the operand comes from beyond endAddress,
  // the row passes the end and the page ends there.
  load(0x1000, {0x20}, kClassAsm);
  writeByte(ws, 0x1001, 0xD2);
  writeByte(ws, 0x1002, 0xFF);
  draw(0x1000);
  EXPECT_EQ(content(1), "jsr $FFD2");
  EXPECT_EQ(entries(), std::vector<std::string>{"1000"});
  EXPECT_EQ(page.nextPageAddress, 0x1000);
  EXPECT_EQ(page.lastRowLength, 3);
}

TEST_F(AsmPageTest, OperandsAtARegionsRunAddressesNameItsRows) {
  // $1000-$100F runs at $C000: jsr $C008 (the row at $1008 is labelled),
  // lda $C00C (no label there), a branch to $1008 and one to $100C.
  load(0x1000, {0x20, 0x08, 0xC0, 0xAD, 0x0C, 0xC0, 0xD0, 0x00, 0x60, 0xD0, 0x01, 0x60, 0x60, 0x60, 0x60, 0x60},
       kClassAsm);
  label(0x1008, "sub");
  struct Case {
    int32_t address;
    std::vector<Region> regions;
    const char* content;
  };
  const std::vector<Case> cases = {
      {0x1000, {{0x1000, 0x100F, 0xC000}}, "jsr $sub (C008)"},
      {0x1003, {{0x1000, 0x100F, 0xC000}}, "lda $C00C"},
      {0x1006, {{0x1000, 0x100F, 0xC000}}, "bne $sub (C008)"},
      {0x1009, {{0x1000, 0x100F, 0xC000}}, "bne $C00C"},
      {0x1000, {}, "jsr $C008"},
      {0x1009, {}, "bne $100C"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(hex4(c.address));
    ws.program.regions = c.regions;
    draw(c.address);
    EXPECT_EQ(content(1), c.content);
  }
}

}  // namespace
}  // namespace morva
