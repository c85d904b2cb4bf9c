#include "render/page.h"

#include <random>

#include "render_fixture.h"

namespace morva {
namespace {

using PageTest = RenderTest;

TEST_F(PageTest, FrameOfARow) {
  load(0x1000, {0xEA, 0xEA, 0xEA}, kClassAsm);
  label(0x1001, "ABCDEFGHIJKLMNOP");  // 16 characters
  label(0x1002, "short");
  draw(0x1000);
  EXPECT_EQ(text(1), "1000: " + std::string(16, ' ') + "nop");
  EXPECT_EQ(text(2), "1001: ABCDEFGHIJKLMNOPnop");
  EXPECT_EQ(text(3), "1002: short           nop");
  for (int c = 1; c <= 6; ++c) EXPECT_EQ(colourAt(1, c), 7) << c;
  for (int c = 7; c <= 22; ++c) EXPECT_EQ(colourAt(2, c), 10) << c;
  for (int c = 7; c <= 11; ++c) EXPECT_EQ(colourAt(3, c), 10) << c;
  EXPECT_EQ(colourAt(3, 12), 7);
  EXPECT_EQ(colourAt(2, 23), 3);
}

TEST_F(PageTest, SeparatorsAtAClassChangeAndAfterAJump) {
  // hex byte, code: lda #0 / jmp $1000 / nop, then a sprite row.
  load(0x1000, {0x55}, kClassHexDump);
  place(0x1001, {0xA9, 0x00, 0x4C, 0x00, 0x10, 0xEA}, kClassAsm);
  place(0x1007, {0, 0, 0}, kClassSprite);
  ws.program.endAddress = 0x1009;
  draw(0x1000);
  EXPECT_EQ(entries(), (std::vector<std::string>{"1000", "----", "1001", "1003", "----", "1006",
                                                 "----", "1007"}));
  EXPECT_EQ(text(2), "");
  EXPECT_EQ(text(5), "");
  EXPECT_EQ(text(7), "");
  EXPECT_EQ(text(8).substr(0, 4), "1007");
}

TEST_F(PageTest, TheFirstRowNeverGetsASeparator) {
  load(0x1000, {0x60, 0xEA}, kClassAsm);
  draw(0x1001);
  EXPECT_EQ(entries(), std::vector<std::string>{"1001"});
}

TEST_F(PageTest, CountsFortySevenRowsAndMovesOn) {
  load(0x1000, std::vector<int>(100, 0), kClassCharacter);
  draw(0x1000);
  ASSERT_EQ(entries().size(), 47u);
  EXPECT_EQ(entries().back(), "102E");
  EXPECT_EQ(text(48), "");
  EXPECT_EQ(page.secondRowAddress, 0x1001);
  EXPECT_EQ(page.nextPageAddress, 0x102F);
}

TEST_F(PageTest, SeparatorOnTheLastCountedRowIsFollowedByItsRow) {
  // 46 hex rows, then another class: the separator is row 47, its row 48.
  load(0x1000, std::vector<int>(46 * 16 + 4, 0x11), kClassHexDump);
  classify(0x1000 + 46 * 16, ws.program.endAddress, kClassCharacter);
  draw(0x1000);
  const std::vector<std::string> e = entries();
  ASSERT_EQ(e.size(), 48u);
  EXPECT_EQ(e[46], "----");
  EXPECT_EQ(e[47], hex4(0x1000 + 46 * 16));
  EXPECT_EQ(text(48).substr(0, 4), hex4(0x1000 + 46 * 16));
  EXPECT_EQ(page.nextPageAddress, 0x1000 + 46 * 16 + 1);
}

TEST_F(PageTest, FirstRowHoldingTheEndDrawsOneRow) {
  load(0x2000, std::vector<int>(20, 0x22), kClassHexDump);
  draw(0x2010);
  EXPECT_EQ(entries(), std::vector<std::string>{"2010"});
  EXPECT_EQ(page.nextPageAddress, 0x2010);
  EXPECT_EQ(page.lastRowLength, 4);
  // No second row: the last row of the program stays on top.
  EXPECT_EQ(page.secondRowAddress, 0x2010);
  EXPECT_EQ(text(2), "");
}

TEST_F(PageTest, PageReachingTheEndPointsBackAtItsTop) {
  load(0x2000, std::vector<int>(40, 0x22), kClassHexDump);
  draw(0x2000);
  EXPECT_EQ(entries(), (std::vector<std::string>{"2000", "2010", "2020"}));
  EXPECT_EQ(page.nextPageAddress, 0x2000);
  EXPECT_EQ(page.lastRowLength, 8);
  EXPECT_EQ(page.secondRowAddress, 0x2010);
}

TEST_F(PageTest, PageNotReachingTheEndHasNoLastRowLength) {
  load(0x2000, std::vector<int>(47 * 16 + 1, 0x22), kClassHexDump);
  draw(0x2000);
  EXPECT_EQ(page.nextPageAddress, 0x2000 + 47 * 16);
  EXPECT_EQ(page.lastRowLength, 0);
}

TEST_F(PageTest, SelectedAddressesInColour15) {
  load(0x0FFE, {0x11, 0x22}, kClassHexDump);
  place(0x1000, std::vector<int>(10, 0), kClassCharacter);
  ws.program.endAddress = 0x1009;
  ws.selectionStart = 0x0FFF;  // inside the hex row, not at its start
  ws.selectionEnd = 0x1005;
  draw(0x0FFE);
  // Row 1 is the hex row at $0FFE, row 2 a separator, then $1000 ...
  EXPECT_EQ(colourAt(1, 1), 7);
  for (int r = 3; r <= 12; ++r) {
    const int32_t address = 0x1000 + r - 3;
    const int want = address <= 0x1005 ? 15 : 7;
    for (int c = 1; c <= 4; ++c) EXPECT_EQ(colourAt(r, c), want) << hex4(address);
    EXPECT_EQ(colourAt(r, 5), 7);
  }
}

TEST_F(PageTest, PagesAlternateAndTheDrawnPageIsShown) {
  load(0x1000, {0xEA}, kClassAsm);
  const std::string before = ws.console.pageText(0);
  draw(0x1000);
  EXPECT_EQ(ws.displayPage, 1);
  EXPECT_EQ(ws.console.drawnPage(), 1);
  EXPECT_EQ(ws.console.shownPage(), 1);
  EXPECT_EQ(ws.console.pageText(0), before);  // drawn out of sight
  EXPECT_EQ(ws.console.rowText(1, 1).substr(0, 4), "1000");
  draw(0x1000);
  EXPECT_EQ(ws.displayPage, 0);
  EXPECT_EQ(ws.console.drawnPage(), 0);
  EXPECT_EQ(ws.console.shownPage(), 0);
  EXPECT_EQ(ws.console.rowText(0, 1).substr(0, 4), "1000");
}

TEST_F(PageTest, OnlyTheFinishedPageIsPresented) {
  backend.keepFrames = true;
  load(0x1000, {0xEA}, kClassAsm);
  ws.console.flush();
  const size_t frames = backend.frames.size();
  draw(0x1000);
  ws.console.flush();
  ASSERT_EQ(backend.frames.size(), frames + 1);  // one frame: the finished page
  EXPECT_EQ(cellAt(backend.frames.back().cells, 1, 1).glyph, '1');
}

TEST_F(PageTest, LabelsOnEveryRowKindAndTheMixedLauncherPage) {
  // 10 SYS2061, end of program, then lda #$41 / jsr $FFD2 / rts, and text.
  load(0x0801, {0x0B, 0x08, 0x0A, 0x00, 0x9E, 0x32, 0x30, 0x36, 0x31, 0x00, 0x00, 0x00},
       kClassBasic);
  place(0x080D, {0xA9, 0x41, 0x20, 0xD2, 0xFF, 0x60}, kClassAsm);
  place(0x0813, {0x08, 0x05, 0x0C, 0x0C, 0x0F}, kClassAsciiDump);
  ws.program.endAddress = 0x0817;
  label(0x080D, "Entry00");
  label(0xFFD2, "kCHROUT");
  draw(0x0801);
  std::string shown;
  for (int r = 1; r <= 9; ++r) shown += text(r) + "\n";
  EXPECT_EQ(shown,
            "0801:                 (080B)10 SYS2061\n"
            "080B:                 (0000)<End of BASIC program>\n"
            "\n"
            "080D: Entry00         lda#$41 'A'\n"
            "080F:                 jsr $kCHROUT (FFD2)\n"
            "0812:                 rts\n"
            "\n"
            "0813:                 HELLO\n"
            "\n");
  EXPECT_EQ(page.nextPageAddress, 0x0801);
  EXPECT_EQ(page.lastRowLength, 5);
}

// Any image, class map, label set and top address: the page ends, stays in
// the listing rows, starts with its top and never repeats an address.
TEST_F(PageTest, ArbitraryWorkspacesGiveAWellFormedPage) {
  std::mt19937 rng(1234);
  for (int round = 0; round < 300; ++round) {
    SCOPED_TRACE(round);
    ws.program.startAddress = static_cast<int32_t>(rng() % 0x10000);
    const int32_t length = 1 + static_cast<int32_t>(rng() % (round % 3 == 0 ? 70000 : 3000));
    ws.program.endAddress = ws.program.startAddress + length - 1;
    for (auto& b : ws.program.memory) b = static_cast<uint8_t>(rng());
    ws.program.classes.fill(0);
    const int palette = round % 4 == 0 ? 256 : 16;
    for (int32_t a = ws.program.startAddress; a <= ws.program.endAddress && a < ws.program.startAddress + 65536;) {
      const int cls = static_cast<int>(rng() % static_cast<unsigned>(palette));
      const int32_t run = 1 + static_cast<int32_t>(rng() % 200);
      for (int32_t i = 0; i < run && a <= ws.program.endAddress; ++i, ++a) setClass(ws, a, cls);
    }
    clearLabels(ws.program.labels);
    for (int n = 0; n < 200; ++n) {
      std::string name(1 + rng() % 16, ' ');
      for (auto& ch : name) ch = static_cast<char>(33 + rng() % 94);
      label(static_cast<int32_t>(rng() % 0x10000), name);
    }
    ws.selectionStart = ws.program.startAddress;
    ws.selectionEnd = ws.program.startAddress + static_cast<int32_t>(rng() % 100);
    const int32_t top = ws.program.startAddress + static_cast<int32_t>(rng() % static_cast<unsigned>(length));
    draw(top);

    const std::vector<std::string> e = entries();
    ASSERT_FALSE(e.empty());
    EXPECT_EQ(e.front(), hex4(top));
    EXPECT_LE(e.size(), 48u);
    EXPECT_EQ(text(49), "");
    EXPECT_EQ(text(50), "");
    EXPECT_EQ(text(1).substr(0, 4), hex4(top));
    std::vector<std::string> rows = e;
    std::erase(rows, "----");
    for (size_t i = 1; i < rows.size(); ++i) EXPECT_NE(rows[i], rows[i - 1]);
    if (page.nextPageAddress != top) {
      EXPECT_GT(page.nextPageAddress, top);
    }
    EXPECT_LE(page.nextPageAddress, ws.program.endAddress + 1);
  }
}

}  // namespace
}  // namespace morva
