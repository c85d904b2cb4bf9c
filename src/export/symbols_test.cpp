#include "export/symbols.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "text/hex.h"
#include "workspace_fixture.h"

namespace morva {
namespace {

struct SymbolCase {
  const char* what;
  std::vector<int> code;  // at $1000, Asm
  std::vector<int> data;  // after it, Hex Dump (Word Dump with words)
  bool words;
  // Each moving value: its first byte, w (word), l or h (low or high
  // byte), and for a byte of a pair the address its label expression is
  // built on.
  const char* want;
};

const SymbolCase kCases[] = {
    {"operands into the program and past its end; not into I/O, ROM or the screen",
     {0xAD, 0x10, 0x10, 0x8D, 0x00, 0x11, 0x8D, 0x20, 0xD0, 0xAD, 0x00, 0xA0, 0x8D, 0x00, 0x04, 0x60},
     {0x00},
     false,
     "1001w 1004w"},
    {"the bitmap the VIC is pointed at stays; the memory below it moves",
     {0xA9, 0x3B, 0x8D, 0x11, 0xD0, 0xA9, 0x18, 0x8D, 0x18, 0xD0, 0x8D, 0x00, 0x20, 0x8D, 0x00, 0x18, 0x60},
     {},
     false,
     "100Ew"},
    {"an immediate pair stored far apart to a zero-page pointer",
     {0xA9, 0x20, 0x85, 0xFB, 0xA0, 0x00, 0xA9, 0x10, 0x85, 0xFC, 0xB1, 0xFB, 0x60},
     std::vector<int>(20, 0),
     false,
     "1001l:1020 1007h:1020"},
    {"a 16-bit counter's start stored to plain memory stays a number",
     {0xA9, 0x10, 0x8D, 0x20, 0x10, 0xA9, 0x10, 0x8D, 0x21, 0x10, 0xCE, 0x20, 0x10, 0x60},
     std::vector<int>(20, 0),
     false,
     "1003w 1008w 100Bw"},
    {"I/O registers side by side are no pointer",
     {0xA9, 0x10, 0x8D, 0x00, 0xD4, 0xA9, 0x10, 0x8D, 0x01, 0xD4, 0x60},
     std::vector<int>(20, 0),
     false,
     ""},
    {"an address handed to a routine in A/X",
     {0xA9, 0x10, 0xA2, 0x10, 0x20, 0x07, 0x10, 0x60},
     std::vector<int>(16, 0),
     false,
     "1001l:1010 1003h:1010 1005w"},
    {"A/Y to a routine that does not keep them as a pointer stay numbers",
     {0xA9, 0x10, 0xA0, 0x10, 0x20, 0x07, 0x10, 0x60},
     std::vector<int>(16, 0),
     false,
     "1005w"},
    {"an address - 1 pushed for an rts, built on the code after it",
     {0xA9, 0x10, 0x48, 0xA9, 0x07, 0x48, 0x60, 0x60, 0x60},
     {},
     false,
     "1001h:1008 1004l:1008"},
    {"three equal words of a heap just past the program move; a fill of one byte stays",
     {0xAD, 0x20, 0x10, 0x60},
     {0x22, 0x10, 0x22, 0x10, 0x22, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x00, 0x00},
     false,
     "1001w 1004w 1006w 1008w"},
    {"eight records of four bytes, each with a pointer into the program's data",
     {0x60},
     {0x01, 0x00, 0x40, 0x10, 0x01, 0x01, 0x43, 0x10, 0x01, 0x02, 0x46, 0x10, 0x01, 0x03, 0x49, 0x10, 0x01, 0x04, 0x4C, 0x10, 0x01, 0x05, 0x4F, 0x10, 0x01, 0x06, 0x52, 0x10, 0x01, 0x07, 0x55, 0x10,
      0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
      0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
      0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
      0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00},
     false,
     "1003w 1007w 100Bw 100Fw 1013w 1017w 101Bw 101Fw"},
    {"seven such records are too few to tell from numbers",
     {0x60},
     {0x01, 0x00, 0x40, 0x10, 0x01, 0x01, 0x43, 0x10, 0x01, 0x02, 0x46, 0x10, 0x01, 0x03, 0x49, 0x10, 0x01, 0x04, 0x4C, 0x10, 0x01, 0x05, 0x4F, 0x10, 0x01, 0x06, 0x52, 0x10,
      0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
      0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
      0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
      0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00},
     false,
     ""},
    {"address words of a word dump; a word past the program stays",
     {0x60},
     {0x00, 0x10, 0x34, 0x12},
     true,
     "1001w"},
};

class SymbolsTest : public WorkspaceTest, public ::testing::WithParamInterface<SymbolCase> {};

std::string shown(const Symbols& symbols) {
  std::string out;
  for (int32_t a = 0; a < kAddressSpace; ++a) {
    const SymbolicValue* v = symbolAt(symbols, a);
    if (v == nullptr || v->at != a) continue;
    if (!out.empty()) out += ' ';
    out += hex4(a);
    out += v->form == SymbolForm::kWord ? "w" : v->form == SymbolForm::kLow ? "l" : "h";
    if (v->form != SymbolForm::kWord) {
      out += ':';
      out += hex4(v->anchor);
    }
  }
  return out;
}

TEST_P(SymbolsTest, MovingValues) {
  const SymbolCase& c = GetParam();
  std::vector<int> bytes = c.code;
  bytes.insert(bytes.end(), c.data.begin(), c.data.end());
  load(0x1000, bytes, kClassAsm);
  const auto dataAt = static_cast<int32_t>(0x1000 + c.code.size());
  if (!c.data.empty()) classify(dataAt, ws.program.endAddress, c.words ? kClassWordDump : kClassHexDump);
  EXPECT_EQ(shown(findSymbols(ws.program)), c.want);
}

INSTANTIATE_TEST_SUITE_P(Cases, SymbolsTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<SymbolCase>& param) {
                           return "case" + std::to_string(param.index);
                         });

class RegionSymbolsTest : public WorkspaceTest {};

TEST_F(RegionSymbolsTest, RunAddressesThatCodeUsesGetLabelsOnTheRowsThatRunThere) {
  // $1000-$100F runs at $C000: jsr $C008 (a label at $C008 already),
  // lda $C00C, sta $C00D twice, jmp $D000 (past its run addresses).
  load(0x1000, {0x20, 0x08, 0xC0, 0xAD, 0x0C, 0xC0, 0x8D, 0x0D, 0xC0, 0x8D, 0x0D, 0xC0, 0x4C, 0x00, 0xD0, 0x60},
       kClassAsm);
  label(0xC008, "there");
  ws.program.regions = {{0x1000, 0x100F, 0xC000}};
  EXPECT_EQ(labelSymbols(ws.program), 2);
  EXPECT_EQ(labelName(0x100C), "DC00C");
  EXPECT_EQ(labelName(0x100D), "DC00D");
  EXPECT_EQ(labelName(0x1008), "<none>");
  EXPECT_EQ(findSymbols(ws.program).counts.regions, 1);
}

// What the run showed beats a guess from the bytes: each program at $1000
// (code, then plain data from $1010) with the evidence of a run.
struct EvidenceCase {
  const char* what;
  std::vector<int> bytes;
  std::vector<int32_t> executed;  // instruction starts that ran
  std::vector<int32_t> numbers;   // bytes the run worked on as numbers
  std::vector<AddressUse> uses;
  const char* want;
};

const std::vector<int> kHandOver = {0xA9, 0x10, 0xA2, 0x10, 0x20, 0x07, 0x10, 0x60, 0x60, 0x00, 0x00,
                                    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};
const std::vector<int> kLoneWord = {0x60, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
                                    0x00, 0x00, 0x00, 0x00, 0x00, 0x12, 0x10, 0x00, 0x00};

const std::vector<int> kSplit = {0x60, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
                                 0x00, 0x00, 0x00, 0x00, 0x00, 0x12, 0x00, 0x00, 0x10};

const EvidenceCase kEvidenceCases[] = {
    {"A/X handed to a routine that worked them into digits stay numbers", kHandOver, {0x1000, 0x1002},
     {0x1001, 0x1003}, {}, "1005w"},
    {"A/X that ran and were only copied keep the guess", kHandOver, {0x1000, 0x1002}, {}, {}, "1001l:1010 1003h:1010 1005w"},
    {"A/X used as an address where the run worked on them too", kHandOver, {0x1000, 0x1002},
     {0x1001, 0x1003}, {{0x1001, 0x1003, false}}, "1001l:1010 1003h:1010 1005w"},
    {"a lone word of plain data the run used as an address", kLoneWord, {0x1000}, {}, {{0x1010, 0x1011, false}},
     "1010w"},
    {"the same word without the run stays data", kLoneWord, {}, {}, {}, ""},
    {"data bytes apart that the run made an address of: a table entry", kSplit, {0x1000}, {},
     {{0x1010, 0x1013, false}}, "1010l:1012 1013h:1012"},
};

class SymbolsEvidenceTest : public WorkspaceTest, public ::testing::WithParamInterface<EvidenceCase> {};

TEST_P(SymbolsEvidenceTest, RunBeatsGuess) {
  const EvidenceCase& c = GetParam();
  load(0x1000, c.bytes, kClassAsm);
  classify(0x1010, ws.program.endAddress, kClassHexDump);
  AddressEvidence& e = ws.program.addressEvidence;
  e.ran = !c.executed.empty();
  e.executed.assign(kAddressSpace, false);
  e.numbers.assign(kAddressSpace, false);
  for (const int32_t a : c.executed) e.executed[static_cast<size_t>(a)] = true;
  for (const int32_t a : c.numbers) e.numbers[static_cast<size_t>(a)] = true;
  e.uses = c.uses;
  EXPECT_EQ(shown(findSymbols(ws.program)), c.want) << c.what;
}

INSTANTIATE_TEST_SUITE_P(Cases, SymbolsEvidenceTest, ::testing::ValuesIn(kEvidenceCases),
                         [](const ::testing::TestParamInfo<EvidenceCase>& param) {
                           return "case" + std::to_string(param.index);
                         });

TEST(SymbolsLineTest, CountsEachKind) {
  SymbolCounts counts;
  counts.operands = 258;
  counts.pairs = 10;
  counts.words = 2;
  counts.tableEntries = 3;
  EXPECT_EQ(symbolsLine(counts), "symbols: 258 address operands, 10 immediate pairs, 2 words, 3 table entries, 0 regions");
}

}  // namespace
}  // namespace morva
