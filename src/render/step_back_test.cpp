#include "render/step_back.h"

#include <cctype>
#include <random>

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
  ws.startAddress = c.start;
  ws.endAddress = c.end;
  classify(c.start, c.end, kClassCharacter);
  for (const ClassRun& r : c.runs) place(r.from, r.bytes, r.cls);
  EXPECT_EQ(hex4(stepBack(ws, c.from)), hex4(c.want)) << c.what;
  EXPECT_EQ(stepBack(ws, c.from), c.want) << c.what;
}

std::vector<int> filled(int n, int value = 0x11) { return std::vector<int>(static_cast<size_t>(n), value); }

const std::vector<int> kAsm = {0xA9, 0x00, 0x8D, 0x20, 0xD0, 0x60};  // lda #0 / sta $D020 / rts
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

using StepBackPropertyTest = RenderTest;

// Pages down from the start and collects every row start.
std::vector<int32_t> rowStarts(Workspace& ws) {
  std::vector<int32_t> starts;
  int32_t top = ws.startAddress;
  for (int page = 0; page < 10000; ++page) {
    const std::vector<std::string> e = [&] {
      std::string map;
      drawPage(ws, top, map);
      std::vector<std::string> out;
      for (size_t i = 0; i + 4 <= map.size(); i += 4) out.push_back(map.substr(i, 4));
      return out;
    }();
    for (const auto& entry : e) {
      if (entry == "----") continue;
      int32_t a = parseHex4(entry);
      while (a < top) a += 65536;  // the range never wraps in this test
      starts.push_back(a);
    }
    if (ws.nextPageAddress == top) break;
    top = ws.nextPageAddress;
  }
  return starts;
}

TEST_F(StepBackPropertyTest, RandomClassMaps) {
  std::mt19937 rng(77);
  const int palette[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 200};
  for (int round = 0; round < 60; ++round) {
    SCOPED_TRACE(round);
    ws.startAddress = 0x0800 + static_cast<int32_t>(rng() % 0x4000);
    ws.endAddress = ws.startAddress + 200 + static_cast<int32_t>(rng() % 3000);
    for (auto& b : ws.memory) b = static_cast<uint8_t>(rng());
    ws.classes.fill(0);
    for (int32_t a = ws.startAddress; a <= ws.endAddress;) {
      const int cls = palette[rng() % std::size(palette)];
      const int32_t run = 1 + static_cast<int32_t>(rng() % (rng() % 4 == 0 ? 400 : 60));
      for (int32_t i = 0; i < run && a <= ws.endAddress; ++i, ++a) setClass(ws, a, cls);
    }
    const std::vector<int32_t> starts = rowStarts(ws);
    ASSERT_FALSE(starts.empty());
    ASSERT_EQ(starts.front(), ws.startAddress);
    for (size_t i = 1; i < starts.size(); ++i) {
      const int32_t r = starts[i];
      const int32_t s = stepBack(ws, r);
      const int c = readClass(ws, r);
      SCOPED_TRACE(hex4(r) + " class " + std::to_string(c));
      EXPECT_LT(s, r);
      EXPECT_GE(s, ws.startAddress - 1);
      // An instruction or a BASIC line may reach into the next run, whose
      // rows then start a little way in; the row before such a row belongs
      // to the other class and only the general bounds hold.
      if (readClass(ws, r - 1) != c) {
        EXPECT_EQ(s, r - 1);  // into the last byte of the run before
      } else if (c == kClassAsm) {
        EXPECT_GE(s, r - 3);
      } else if (c != kClassBasic && readClass(ws, starts[i - 1]) == c) {
        EXPECT_EQ(s, starts[i - 1]);
      }
    }
  }
}

TEST_F(StepBackPropertyTest, ALongHiResRunAtTheStartOfTheAddressSpace) {
  // The walk back to the run start ends at startAddress.
  ws.startAddress = 0;
  ws.endAddress = 0xFFFF;
  ws.classes.fill(kClassHiRes);
  EXPECT_EQ(stepBack(ws, 0x30), 0x07);
  EXPECT_EQ(stepBack(ws, 0xFFF0), 0xFFF0 - 41);  // 0xFFF0 is 1365 strips in
  EXPECT_EQ(stepBack(ws, 0xFFF1), 0xFFF0);
  EXPECT_EQ(stepBack(ws, 0), 0);
}

}  // namespace
}  // namespace morva
