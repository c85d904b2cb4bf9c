#include "render/step_back.h"

#include <algorithm>
#include <cctype>
#include <random>

#include "render/asm_row.h"
#include "render/data_rows.h"
#include "line_map_text.h"
#include "render_fixture.h"
#include "case_names.h"

namespace morva {
namespace {

struct ClassRun {
  int32_t from;
  std::vector<int> bytes;
  int cls;
};

struct StepCase {
  const char* what;
  int32_t start;
  int32_t end;
  std::vector<ClassRun> runs;  // the rest of the range is of class 4 (characters)
  int32_t from;
  int32_t want;
};

class StepBackTest : public RenderTest, public ::testing::WithParamInterface<StepCase> {};

TEST_P(StepBackTest, FindsTheRowBefore) {
  const StepCase& c = GetParam();
  ws.program.startAddress = c.start;
  ws.program.endAddress = c.end;
  classify(c.start, c.end, kClassCharacter);
  for (const ClassRun& r : c.runs) place(r.from, r.bytes, r.cls);
  EXPECT_EQ(hex4(stepBack(ws.program, c.from)), hex4(c.want)) << c.what;
  EXPECT_EQ(stepBack(ws.program, c.from), c.want) << c.what;
}

std::vector<int> filled(int n, int value = 0x11) { return std::vector<int>(static_cast<size_t>(n), value); }

const std::vector<int> kAsm = {0xA9, 0x00, 0x8D, 0x20, 0xD0, 0x60};  // lda #0 / sta $D020 / rts
// examples/demo.prg from $0837: ldx #$09 / lda $08E6,x / sta $05ED,x /
// lda #$01 / sta $D9ED,x / dex / bpl / jsr $0855 / jsr $FFE4 / bne / jmp
// $084A / jmp ($08A9).  The operand $ED at $0842 reads as sbc absolute.
const std::vector<int> kDemo0837 = {0xA2, 0x09, 0xBD, 0xE6, 0x08, 0x9D, 0xED, 0x05, 0xA9, 0x01,
                                    0x9D, 0xED, 0xD9, 0xCA, 0x10, 0xF2, 0x20, 0x55, 0x08, 0x20,
                                    0xE4, 0xFF, 0xD0, 0x03, 0x4C, 0x4A, 0x08, 0x6C, 0xA9, 0x08};
// lda #$20 / inx / iny: three bytes before iny's successor the operand $20
// reads as jsr.
const std::vector<int> kOperandLikeJsr = {0xA9, 0x20, 0xE8, 0xC8, 0xA9, 0x20, 0xE8, 0xC8, 0x60};
// An undocumented opcode (a row of one byte), then lda #$00 / jmp $1000.
const std::vector<int> kUndocumented = {0x02, 0xA9, 0x00, 0x4C, 0x00, 0x10};
// nop / jsr whose operand lies in the hex dump after the code.
const std::vector<int> kNopJsr = {0xEA, 0x20};

// 10 SYS2061 and the end of the program.
const std::vector<int> kLauncher = {0x0B, 0x08, 0x0A, 0x00, 0x9E, 0x32,
                                    0x30, 0x36, 0x31, 0x00, 0x00, 0x00};
// Line 256 (number bytes $00 $01), text "AB".
const std::vector<int> kLine256 = {0x09, 0x10, 0x00, 0x01, 0x41, 0x42, 0x00};
// Line 300 (number bytes $2C $01), link $1009, text "AB".
const std::vector<int> kLine300 = {0x09, 0x10, 0x2C, 0x01, 0x41, 0x42, 0x00};

INSTANTIATE_TEST_SUITE_P(
    Classes, StepBackTest,
    ::testing::Values(
        StepCase{"at the start", 0x2000, 0x20FF, {{0x2000, filled(256), kClassHexDump}}, 0x2000, 0x2000},
        StepCase{"hex aligned 2020", 0x1F00, 0x20FF, {{0x2000, filled(256), kClassHexDump}}, 0x2020, 0x2010},
        StepCase{"hex aligned 2010", 0x1F00, 0x20FF, {{0x2000, filled(256), kClassHexDump}}, 0x2010, 0x2000},
        StepCase{"hex first byte", 0x1F00, 0x20FF, {{0x2000, filled(256), kClassHexDump}}, 0x2000, 0x1FFF},
        StepCase{"hex unaligned 2005", 0x1F00, 0x20FF, {{0x2000, filled(256), kClassHexDump}}, 0x2005, 0x1FFF},
        StepCase{"hex unaligned 2015", 0x1F00, 0x20FF, {{0x2000, filled(256), kClassHexDump}}, 0x2015, 0x2005},
        StepCase{"hex run at the start", 0x2000, 0x20FF, {{0x2000, filled(256), kClassHexDump}}, 0x2005, 0x1FFF},
        StepCase{"word dump", 0x1F00, 0x20FF, {{0x2000, filled(256), kClassWordDump}}, 0x2020, 0x2010},
        StepCase{"ascii full step", 0x1F00, 0x20FF, {{0x2000, filled(256), kClassAsciiDump}}, 0x2050, 0x2028},
        StepCase{"ascii first row", 0x1F00, 0x20FF, {{0x2000, filled(256), kClassAsciiDump}}, 0x2028, 0x2000},
        StepCase{"asm after sta", 0x0F00, 0x10FF, {{0x1000, kAsm, kClassAsm}}, 0x1005, 0x1002},
        StepCase{"asm after lda", 0x0F00, 0x10FF, {{0x1000, kAsm, kClassAsm}}, 0x1002, 0x1000},
        StepCase{"asm first byte", 0x0F00, 0x10FF, {{0x1000, kAsm, kClassAsm}}, 0x1000, 0x0FFF},
        // Code: the last instruction that begins before the address, decoded
        // from the first byte of its code run.
        StepCase{"demo: dex, not the operand of sta", 0x0801, 0x099F, {{0x0837, kDemo0837, kClassAsm}}, 0x0845, 0x0844},
        StepCase{"demo: bpl", 0x0801, 0x099F, {{0x0837, kDemo0837, kClassAsm}}, 0x0847, 0x0845},
        StepCase{"demo: sta after lda #", 0x0801, 0x099F, {{0x0837, kDemo0837, kClassAsm}}, 0x0844, 0x0841},
        StepCase{"demo: jmp ()", 0x0801, 0x099F, {{0x0837, kDemo0837, kClassAsm}}, 0x0855, 0x0852},
        StepCase{"demo: bne", 0x0801, 0x099F, {{0x0837, kDemo0837, kClassAsm}}, 0x084F, 0x084D},
        StepCase{"operand $20 is no jsr", 0x0F00, 0x10FF, {{0x1000, kOperandLikeJsr, kClassAsm}}, 0x1004, 0x1003},
        StepCase{"operand $20 is no jsr, later", 0x0F00, 0x10FF, {{0x1000, kOperandLikeJsr, kClassAsm}}, 0x1008, 0x1007},
        StepCase{"inside an instruction", 0x0F00, 0x10FF, {{0x1000, kAsm, kClassAsm}}, 0x1004, 0x1002},
        StepCase{"undocumented opcode", 0x0F00, 0x10FF, {{0x1000, kUndocumented, kClassAsm}}, 0x1001, 0x1000},
        StepCase{"after an undocumented opcode", 0x0F00, 0x10FF, {{0x1000, kUndocumented, kClassAsm}}, 0x1003, 0x1001},
        StepCase{"hex after code: the last instruction", 0x0F00, 0x10FF,
                 {{0x1000, kUndocumented, kClassAsm}, {0x1006, filled(32), kClassHexDump}}, 0x1006, 0x1003},
        StepCase{"sprite after code", 0x0F00, 0x10FF,
                 {{0x1000, kAsm, kClassAsm}, {0x1006, filled(63), kClassSprite}}, 0x1006, 0x1005},
        StepCase{"hex inside an instruction that ends the code", 0x0F00, 0x10FF,
                 {{0x1000, kNopJsr, kClassAsm}, {0x1002, filled(32), kClassHexDump}}, 0x1002, 0x1001},
        StepCase{"the row after an instruction that ends in the hex", 0x0F00, 0x10FF,
                 {{0x1000, kNopJsr, kClassAsm}, {0x1002, filled(32), kClassHexDump}}, 0x1004, 0x1001},
        // Code below startAddress takes no part: the run begins at $1000.
        StepCase{"code run from startAddress", 0x1000, 0x10FF, {{0x0FFF, {0x20, 0xEA, 0xEA, 0xEA}, kClassAsm}}, 0x1002, 0x1001},
        StepCase{"sprite 3006", 0x2F00, 0x30FF, {{0x3000, filled(63), kClassSprite}}, 0x3006, 0x3003},
        StepCase{"sprite 3002", 0x2F00, 0x30FF, {{0x3000, filled(63), kClassSprite}}, 0x3002, 0x3000},
        StepCase{"sprite 3001", 0x2F00, 0x30FF, {{0x3000, filled(63), kClassSprite}}, 0x3001, 0x3000},
        StepCase{"sprite first byte", 0x2F00, 0x30FF, {{0x3000, filled(63), kClassMultiSprite}}, 0x3000, 0x2FFF},
        StepCase{"character", 0x2F00, 0x30FF, {{0x3000, filled(8), kClassMultiCharacter}}, 0x3004, 0x3003},
        StepCase{"hi-res second strip", 0x1F00, 0x21FF, {{0x2000, filled(320), kClassHiRes}}, 0x2030, 0x2007},
        StepCase{"hi-res inside a strip", 0x1F00, 0x21FF, {{0x2000, filled(320), kClassHiRes}}, 0x2033, 0x2032},
        StepCase{"hi-res first byte", 0x1F00, 0x21FF, {{0x2000, filled(320), kClassMultiHiRes}}, 0x2000, 0x1FFF},
        StepCase{"hi-res unaligned", 0x1F00, 0x21FF, {{0x2000, filled(320), kClassHiRes}}, 0x2010, 0x200F},
        StepCase{"hi-res third strip", 0x1F00, 0x21FF, {{0x2000, filled(320), kClassMultiHiRes}}, 0x2060, 0x2037},
        StepCase{"basic first byte of a line", 0x0801, 0x0900, {{0x0801, kLauncher, kClassBasic}}, 0x080B, 0x080A},
        StepCase{"basic from the zero, small line number", 0x0801, 0x0900, {{0x0801, kLauncher, kClassBasic}}, 0x080A, 0x0805},
        StepCase{"basic from the zero, number 256", 0x0F00, 0x10FF, {{0x1000, kLine256, kClassBasic}}, 0x1006, 0x1003},
        StepCase{"basic from the zero, number 300", 0x0F00, 0x10FF, {{0x1000, kLine300, kClassBasic}}, 0x1006, 0x1000},
        StepCase{"basic at the start of the program", 0x1000, 0x10FF, {{0x1000, kLine300, kClassBasic}}, 0x1006, 0x1000},
        StepCase{"basic first byte", 0x0F00, 0x10FF, {{0x1000, kLine300, kClassBasic}}, 0x1000, 0x0FFF},
        StepCase{"32-bit dump", 0x1F00, 0x20FF, {{0x2000, filled(64), kClass32BitDump}}, 0x2020, 0x2010},
        StepCase{"16-bit dump", 0x1F00, 0x20FF, {{0x2000, filled(64), kClass16BitDump}}, 0x2010, 0x2000},
        StepCase{"8-bit dump", 0x1F00, 0x20FF, {{0x2000, filled(64), kClass8BitDump}}, 0x2005, 0x1FFF},
        StepCase{"unknown", 0x1F00, 0x20FF, {{0x2000, filled(64), kClassUnknown}}, 0x2030, 0x2020},
        StepCase{"code 200", 0x1F00, 0x20FF, {{0x2000, filled(64), 200}}, 0x2030, 0x2020},
        // Class 0 also lies before the program: the step stops below its start.
        StepCase{"class 0 at the start", 0x2000, 0x20FF, {{0x2000, filled(64), kClassWrong}}, 0x2005, 0x1FFF},
        StepCase{"class 0 aligned", 0x2000, 0x20FF, {{0x2000, filled(64), kClassWrong}}, 0x2010, 0x2000}),
    NamedBy<&StepCase::what>());

class StepBackPropertyTest : public RenderTest {
 protected:
  // Random bytes over the range startAddress to endAddress, in runs of
  // classes drawn from the palette, up to `longRun` bytes long (one in
  // four) or up to `shortRun`.
  template <size_t N>
  void fillRandomly(std::mt19937& rng, const int (&palette)[N], uint32_t shortRun, uint32_t longRun) {
    for (auto& b : ws.program.memory) b = static_cast<uint8_t>(rng());
    ws.program.classes.fill(0);
    for (int32_t a = ws.program.startAddress; a <= ws.program.endAddress;) {
      const int cls = palette[rng() % N];
      const int32_t run = 1 + static_cast<int32_t>(rng() % (rng() % 4 == 0 ? longRun : shortRun));
      for (int32_t i = 0; i < run && a <= ws.program.endAddress; ++i, ++a) setClass(ws, a, cls);
    }
  }
};

// Pages down from the start and collects every row start.
std::vector<int32_t> rowStarts(Workspace& ws) {
  std::vector<int32_t> starts;
  int32_t top = ws.program.startAddress;
  for (int page = 0; page < 10000; ++page) {
    const PageFound found = drawPage(ws, top);
    const std::vector<std::string> e = lineMapEntries(found.lineMap);
    for (const auto& entry : e) {
      if (entry == "----") continue;
      int32_t a = parseHex4(entry);
      while (a < top) a += 65536;  // the range never wraps in this test
      starts.push_back(a);
    }
    if (found.nextPageAddress == top) break;
    top = found.nextPageAddress;
  }
  return starts;
}

TEST_F(StepBackPropertyTest, RandomClassMaps) {
  std::mt19937 rng(77);
  const int palette[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 200};
  for (int round = 0; round < 60; ++round) {
    SCOPED_TRACE(round);
    ws.program.startAddress = 0x0800 + static_cast<int32_t>(rng() % 0x4000);
    ws.program.endAddress = ws.program.startAddress + 200 + static_cast<int32_t>(rng() % 3000);
    fillRandomly(rng, palette, 60, 400);
    const std::vector<int32_t> starts = rowStarts(ws);
    ASSERT_FALSE(starts.empty());
    ASSERT_EQ(starts.front(), ws.program.startAddress);
    for (size_t i = 1; i < starts.size(); ++i) {
      const int32_t r = starts[i];
      const int32_t s = stepBack(ws.program, r);
      const int c = readClass(ws, r);
      SCOPED_TRACE(hex4(r) + " class " + std::to_string(c));
      EXPECT_LT(s, r);
      EXPECT_GE(s, ws.program.startAddress - 1);
      EXPECT_EQ(stepBackRows(ws.program, r, 1), s);
      // An instruction or a BASIC line may reach into the next run, whose
      // rows then start a little way in; the row before such a row belongs
      // to the other class and only the general bounds hold.
      if (readClass(ws, r - 1) == kClassAsm) {
        // After code: the row before is the listing's own row, when the
        // listing came into that code run at its first byte.
        EXPECT_GE(s, r - 3);
        const int32_t run = classRunStart(ws.program, r - 1, kClassAsm);
        if (starts[i - 1] >= run && std::binary_search(starts.begin(), starts.end(), run)) {
          EXPECT_EQ(s, starts[i - 1]);
        }
      } else if (readClass(ws, r - 1) != c) {
        EXPECT_EQ(s, r - 1);  // into the last byte of the run before
      } else if (c != kClassBasic && readClass(ws, starts[i - 1]) == c) {
        EXPECT_EQ(s, starts[i - 1]);
      }
    }
  }
}

// A page up is 49 single steps, whatever the classes.
TEST_F(StepBackPropertyTest, StepBackRowsIsStepBackRepeated) {
  std::mt19937 rng(17);
  const int palette[] = {1, 2, 2, 2, 3, 7, 8, 13};
  for (int round = 0; round < 40; ++round) {
    SCOPED_TRACE(round);
    ws.program.startAddress = 0x0800 + static_cast<int32_t>(rng() % 0x100);
    ws.program.endAddress = ws.program.startAddress + 1000 + static_cast<int32_t>(rng() % 2000);
    fillRandomly(rng, palette, 100, 600);
    for (int probe = 0; probe < 20; ++probe) {
      const int32_t from = ws.program.startAddress + static_cast<int32_t>(rng() % static_cast<uint32_t>(ws.program.endAddress - ws.program.startAddress + 1));
      for (int count : {1, 2, 7, 49}) {
        int32_t want = from;
        for (int i = 0; i < count; ++i) want = stepBack(ws.program, want);
        EXPECT_EQ(stepBackRows(ws.program, from, count), want) << hex4(from) << " " << count;
      }
    }
  }
}

// Up from each row of a code run of random bytes gives the row above it, as
// the listing draws the run from its first byte; a page up lands 49 rows up.
TEST_F(StepBackPropertyTest, CodeRunsStepBackOverTheirOwnRows) {
  std::mt19937 rng(5);
  for (int round = 0; round < 20; ++round) {
    SCOPED_TRACE(round);
    ws.program.startAddress = 0x1000;
    ws.program.endAddress = 0x1FFF;
    for (auto& b : ws.program.memory) b = static_cast<uint8_t>(rng());
    ws.program.classes.fill(0);
    classify(0x1000, 0x1FFF, kClassAsm);
    std::vector<int32_t> rows;
    for (int32_t p = 0x1000; p <= 0x1FFF;) {
      rows.push_back(p);
      bool flowBreak = false;
      p = asmRowEnd(ws.program, p, flowBreak);
    }
    for (size_t i = 1; i < rows.size(); ++i) {
      ASSERT_EQ(stepBack(ws.program, rows[i]), rows[i - 1]) << hex4(rows[i]);
      if (i >= 49) {
        ASSERT_EQ(stepBackRows(ws.program, rows[i], 49), rows[i - 49]) << hex4(rows[i]);
      }
    }
    EXPECT_EQ(stepBackRows(ws.program, rows[20], 49), ws.program.startAddress);  // the steps stop at the start
  }
}

TEST_F(StepBackPropertyTest, ALongHiResRunAtTheStartOfTheAddressSpace) {
  // The walk back to the run start ends at startAddress.
  ws.program.startAddress = 0;
  ws.program.endAddress = 0xFFFF;
  ws.program.classes.fill(kClassHiRes);
  EXPECT_EQ(stepBack(ws.program, 0x30), 0x07);
  EXPECT_EQ(stepBack(ws.program, 0xFFF0), 0xFFF0 - 41);  // 0xFFF0 is 1365 strips in
  EXPECT_EQ(stepBack(ws.program, 0xFFF1), 0xFFF0);
  EXPECT_EQ(stepBack(ws.program, 0), 0);
}

}  // namespace
}  // namespace morva
