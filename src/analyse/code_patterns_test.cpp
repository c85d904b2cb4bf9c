#include "analyse/code_patterns.h"

#include <string>
#include <vector>

#include "case_names.h"
#include "workspace_fixture.h"

namespace morva {

void PrintTo(const CodeFinding& f, std::ostream* os) {
  *os << "{kind " << static_cast<int>(f.kind) << " at $" << hex4(f.at) << " target $" << hex4(f.target)
      << " low $" << hex4(f.low) << " high $" << hex4(f.high) << (f.single ? " single" : "")
      << (f.minusOne ? " -1" : "") << "}";
}

namespace {

// Known code at $1000, in a program $1000-$10FF; the rest is data.
struct PatternCase {
  std::string name;
  std::vector<int> code;
  std::vector<CodeFinding> found;  // kind, at, target, low, high, single, minusOne
};

CodeFinding pointer(int32_t at, int32_t target, bool minusOne = false) {
  return {FindingKind::kPointer, at, target, 0, 0, false, minusOne};
}
CodeFinding words(int32_t at, int32_t low, bool single = false, bool minusOne = false) {
  return {FindingKind::kWordTable, at, 0, low, 0, single, minusOne};
}
CodeFinding split(int32_t at, int32_t low, int32_t high, bool minusOne = false) {
  return {FindingKind::kSplitTable, at, 0, low, high, false, minusOne};
}

const PatternCase kPatternCases[] = {
    {"IRQ vector set from two loads of A",
     {0xA9, 0x40, 0x8D, 0x14, 0x03, 0xA9, 0x10, 0x8D, 0x15, 0x03, 0x60},  // lda #<$1040 sta $0314 ...
     {pointer(0x1007, 0x1040)}},
    {"NMI vector from X and Y, high byte first",
     {0xA0, 0x10, 0xA2, 0x40, 0x8C, 0x19, 0x03, 0x8E, 0x18, 0x03, 0x60},  // ldy #>  ldx #<  sty $0319 stx $0318
     {pointer(0x1007, 0x1040)}},
    {"a store that is no vector",
     {0xA9, 0x40, 0x8D, 0x00, 0x20, 0xA9, 0x10, 0x8D, 0x01, 0x20, 0x60},  // sta $2000 / sta $2001
     {}},
    {"the operand of a jmp in the code",
     {0xA9, 0x40, 0x8D, 0x0B, 0x10, 0xA9, 0x10, 0x8D, 0x0C, 0x10, 0x4C, 0x00, 0x00},  // sta $100B/$100C, jmp $0000
     {pointer(0x1007, 0x1040)}},
    {"the operand of a jsr in the data",
     {0xA9, 0x40, 0x8D, 0x41, 0x10, 0xA9, 0x10, 0x8D, 0x42, 0x10, 0x60},  // $1040 holds $20 (jsr)
     {pointer(0x1007, 0x1040)}},
    {"words read with an index behind jmp (...)",
     {0xBD, 0x80, 0x10, 0x8D, 0x00, 0x20, 0xBD, 0x81, 0x10, 0x8D, 0x01, 0x20, 0x6C, 0x00, 0x20},
     {words(0x1009, 0x1080)}},
    {"one word copied into a vector",
     {0xAD, 0x80, 0x10, 0x8D, 0x16, 0x03, 0xAD, 0x81, 0x10, 0x8D, 0x17, 0x03, 0x60},  // lda $1080 / sta $0316 ...
     {words(0x1009, 0x1080, true)}},
    {"words read with inx between",
     {0xBD, 0x80, 0x10, 0x8D, 0x00, 0x20, 0xE8, 0xBD, 0x80, 0x10, 0x8D, 0x01, 0x20, 0x6C, 0x00, 0x20},
     {words(0x100A, 0x1080)}},
    {"low and high tables behind jmp (...)",
     {0xBD, 0x80, 0x10, 0x8D, 0x00, 0x20, 0xBD, 0x90, 0x10, 0x8D, 0x01, 0x20, 0x6C, 0x00, 0x20},
     {split(0x1009, 0x1080, 0x1090)}},
    {"RTS table: high pushed first",
     {0xBD, 0x90, 0x10, 0x48, 0xBD, 0x80, 0x10, 0x48, 0x60},  // lda hi,x pha lda lo,x pha rts
     {split(0x1008, 0x1080, 0x1090, true)}},
    {"RTS table: low read first, kept in Y while the high byte is pushed",
     {0xBD, 0x80, 0x10, 0xA8, 0xBD, 0x90, 0x10, 0x48, 0x98, 0x48, 0x60},  // lda lo,x tay lda hi,x pha tya pha rts
     {split(0x100A, 0x1080, 0x1090, true)}},
    {"RTS table of words: command index doubled",
     {0x8A, 0x0A, 0xAA, 0xBD, 0x81, 0x10, 0x48, 0xBD, 0x80, 0x10, 0x48, 0x60},  // txa asl tax lda t+1,x pha lda t,x pha rts
     {words(0x100B, 0x1080, false, true)}},
    {"one word of address - 1 pushed",
     {0xAD, 0x81, 0x10, 0x48, 0xAD, 0x80, 0x10, 0x48, 0x60},  // lda w+1 pha lda w pha rts
     {words(0x1008, 0x1080, true, true)}},
    {"two tables with different indexes",
     {0xBD, 0x80, 0x10, 0x48, 0xB9, 0x90, 0x10, 0x48, 0x60},  // lda hi,x pha lda lo,y pha rts
     {}},
    {"an address - 1 pushed for rts",
     {0xA9, 0x10, 0x48, 0xA9, 0x3F, 0x48, 0x60},  // lda #>$103F pha lda #<$103F pha rts
     {pointer(0x1006, 0x1040, true)}},
    {"A and X handed to a routine that sets the IRQ vector",
     {0xA9, 0x40, 0xA2, 0x10, 0x20, 0x10, 0x10, 0x60, 0xEA, 0xEA, 0xEA, 0xEA, 0xEA, 0xEA, 0xEA, 0xEA,
      0x8D, 0x14, 0x03, 0x8E, 0x15, 0x03, 0x60},  // lda #<, ldx #>, jsr $1010 ... $1010: sta $0314 stx $0315 rts
     {pointer(0x1004, 0x1040)}},
    {"A and X handed on by a jump",
     {0xA9, 0x40, 0xA2, 0x10, 0x4C, 0x10, 0x10, 0x60, 0xEA, 0xEA, 0xEA, 0xEA, 0xEA, 0xEA, 0xEA, 0xEA,
      0x8D, 0x18, 0x03, 0x8E, 0x19, 0x03, 0x60},
     {pointer(0x1004, 0x1040)}},
    {"the values are lost after a jsr",
     {0xA9, 0x40, 0x8D, 0x14, 0x03, 0x20, 0xD2, 0xFF, 0x8D, 0x15, 0x03, 0x60},  // sta $0314 jsr ... sta $0315
     {}},
};

std::ostream& operator<<(std::ostream& os, const PatternCase& c) { return os << c.name; }

class CodePatternTest : public WorkspaceTest, public ::testing::WithParamInterface<PatternCase> {};

TEST_P(CodePatternTest, FindsTheAddresses) {
  const PatternCase& c = GetParam();
  loadRange(0x1000, 0x100, kClassHexDump);
  for (int32_t a = 0x1000; a <= 0x10FF; ++a) writeByte(ws, a, 0x20);  // data of jsr opcodes
  place(0x1000, c.code, kClassAsm);
  EXPECT_EQ(findCodePatterns(makeCodeMap(ws.program)), c.found);
}

INSTANTIATE_TEST_SUITE_P(Cases, CodePatternTest, ::testing::ValuesIn(kPatternCases),
                         [](const ::testing::TestParamInfo<PatternCase>& p) { return caseName(p.param.name); });

TEST_F(WorkspaceTest, ImmediatePairsEitherByteFirst) {
  // lda #$40 / ldx #$10 / rts / ldy #$20: the last one after the rts pairs with none.
  load(0x1000, {0xA9, 0x40, 0xA2, 0x10, 0x60, 0xA0, 0x20}, kClassAsm);
  EXPECT_EQ(immediatePairAddresses(makeCodeMap(ws.program)), (std::vector<int32_t>{0x1040, 0x4010}));
}

}  // namespace
}  // namespace morva
