#include "export/text_listing.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "text/cp437.h"
#include "render/page.h"
#include "workspace_fixture.h"

namespace morva {
namespace {

class TextListingTest : public WorkspaceTest {
 protected:
  static std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
  }

  // A program of every class, with a BASIC line longer than a screen row,
  // jumps and returns (empty rows after them) and labels.
  void loadEveryClass() {
    std::vector<int> basic = {0x00, 0x00, 0x0A, 0x00, 0x99, 0x22};
    for (int i = 0; i < 90; ++i) basic.push_back('A' + i % 26);
    basic.insert(basic.end(), {0x22, 0x00, 0x00, 0x00});
    const int32_t link = 0x0801 + static_cast<int32_t>(basic.size()) - 2;
    basic[0] = link & 0xFF;
    basic[1] = link >> 8;
    load(0x0801, basic, kClassBasic);
    int32_t at = ws.program.endAddress + 1;
    auto add = [&](const std::vector<int>& bytes, int cls) {
      place(at, bytes, cls);
      at += static_cast<int32_t>(bytes.size());
      ws.program.endAddress = at - 1;
    };
    add({0xA9, 0x41, 0x20, 0xD2, 0xFF, 0x4C, 0x00, 0x10, 0xEA, 0x60, 0x02, 0xAD}, kClassAsm);
    std::vector<int> data;
    for (int i = 0; i < 130; ++i) data.push_back((i * 29 + 3) & 0xFF);
    for (int cls = 3; cls <= 15; ++cls) add(data, cls);
    add({1, 2, 3}, 0);
    add({4, 5, 6}, 200);
    label(0x0801, "Launcher");
    label(at - 1, "last");
    label(0x0900, "sixteen_chars_xx");
  }

  // The rows of every page from the start, as the browser pages down.
  void expectTextEqualsPages() {
    const std::vector<std::string> text = lines(textListing(ws.program));
    size_t t = 0;
    int32_t top = ws.program.startAddress;
    for (int page = 0; page < 1000; ++page) {
      const PageFound found = drawPage(ws, top);
      int last = kListingLastRow;
      while (last > 0 && ws.console.trimmedRow(ws.displayPage, last).empty()) --last;
      // The page's first row never has the empty row that stands before it
      // in one page without an end.
      if (page > 0 && t < text.size() && text[t].empty()) ++t;
      for (int r = 1; r <= last; ++r, ++t) {
        ASSERT_LT(t, text.size()) << "page " << page << " row " << r;
        ASSERT_EQ(text[t], cp437TextToUtf8(ws.console.trimmedRow(ws.displayPage, r)))
            << "page " << page << " row " << r;
      }
      if (found.nextPageAddress == top) break;
      top = found.nextPageAddress;
    }
    EXPECT_EQ(t, text.size());
  }
};

TEST_F(TextListingTest, EveryClassReadsAsPagingThroughTheListing) {
  loadEveryClass();
  expectTextEqualsPages();
}

TEST_F(TextListingTest, RowsSeparatorsAndGlyphs) {
  load(0x1000, {0xA9, 0x41, 0x60, 0x81}, kClassAsm);
  setClass(ws, 0x1003, kClassCharacter);
  label(0x1000, "start");
  EXPECT_EQ(textListing(ws.program),
            "1000: start           lda#$41 'A'\n"
            "1002:                 rts\n"
            "\n"
            "1003:                 \xE2\x96\x88......\xE2\x96\x88\n");
}

TEST_F(TextListingTest, CommentsStandOnTheirAsmRowsAsOnScreen) {
  load(0x1000, {0xEA, 0x60}, kClassAsm);
  ws.program.comments[0x1000] = "wait";
  ws.program.comments[0x1001] = std::string(80, 'x');
  const std::vector<std::string> got = lines(textListing(ws.program));
  EXPECT_EQ(got[0], "1000:                 nop" + std::string(47 - 25, ' ') + "; wait");
  EXPECT_EQ(got[1], "1001:                 rts" + std::string(47 - 25, ' ') + "; " + std::string(28, 'x') + "...");
}

TEST_F(TextListingTest, CommentsStandOnEveryRowAsOnScreen) {
  loadEveryClass();
  // A comment on every byte: each row shows the one of its first byte.
  for (int32_t a = ws.program.startAddress; a <= ws.program.endAddress; ++a) {
    ws.program.comments[static_cast<uint16_t>(a)] = "class " + std::to_string(readClass(ws, a));
  }
  expectTextEqualsPages();
  const std::string text = textListing(ws.program);
  for (int cls = 1; cls <= 15; ++cls) {
    EXPECT_NE(text.find(" ; class " + std::to_string(cls) + "\n"), std::string::npos) << cls;
  }
}

TEST_F(TextListingTest, ARegionIsNamedBeforeItsRowsWhichShowTheirRunAddresses) {
  // $1000: jsr $C000 / rts, then $1004-$1007 (lda #1 / rts, two data
  // byte) runs at $C000, then an rts of the program again.
  load(0x1000, {0x20, 0x00, 0xC0, 0x60, 0xA9, 0x01, 0x60, 0xEA, 0x60}, kClassAsm);
  classify(0x1007, 0x1007, kClassHexDump);
  label(0x1004, "copied");
  ws.program.regions = {{0x1004, 0x1007, 0xC000}};
  EXPECT_EQ(lines(textListing(ws.program)), (std::vector<std::string>{
                                                "1000:                 jsr $copied (C000)",
                                                "1003:                 rts",
                                                "",
                                                "Region 1004-1007 runs at C000:",
                                                "C000: copied          lda#$01",
                                                "C002:                 rts",
                                                "",
                                                "C003:                 EA",
                                                "",
                                                "1008:                 rts",
                                            }));
}

TEST_F(TextListingTest, NothingLoadedGivesNoText) {
  ws.program.startAddress = 0x1000;
  ws.program.endAddress = 0x0FFF;
  EXPECT_EQ(textListing(ws.program), "");
}

}  // namespace
}  // namespace morva
