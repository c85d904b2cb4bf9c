#include "browse/selection.h"

#include "browse_fixture.h"

namespace morva {
namespace {

class SelectionTest : public BrowseTest {
 protected:
  void select(int32_t top, const std::vector<std::string>& keys) {
    showPage(top);
    script(keys);
    selectRange(ws, state);
    EXPECT_EQ(backend.keysLeft(), 0u);
  }
  std::vector<std::string> downs(int n) { return std::vector<std::string>(static_cast<size_t>(n), kKeyDown); }
  static std::vector<std::string> cat(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  }
};

struct SelectCase {
  const char* name;
  int32_t top;
  std::vector<std::string> keys;
  int32_t start, end, topAfter;
};

// One-byte character rows from $2000 to $20FF: a page shows $2000 to $202E
// when it starts at $2000, 47 rows.
TEST_F(SelectionTest, CursorAndTypedAddressesOverOneByteRows) {
  loadRange(0x2000, 256, kClassCharacter);
  const std::vector<std::string> enter2 = {kKeyEnter, kKeyEnter};
  const std::vector<SelectCase> cases = {
      {"first row", 0x2000, enter2, 0x2000, 0x2000, 0x2000},
      {"cursor down", 0x2000, {kKeyDown, kKeyDown, kKeyEnter, kKeyDown, kKeyEnter}, 0x2002, 0x2003, 0x2000},
      {"esc in the start phase", 0x2000, {kKeyDown, kKeyEsc}, -1, -1, 0x2000},
      {"esc in the end phase", 0x2000, {kKeyEnter, kKeyDown, kKeyEsc}, -1, -1, 0x2000},
      {"end above the start", 0x2000, {kKeyDown, kKeyDown, kKeyEnter, kKeyUp, kKeyUp, kKeyEnter}, -1, -1, 0x2000},
      {"start phase reaches the last row", 0x2000, cat(downs(46), enter2), 0x202E, 0x202E, 0x2000},
      {"start phase scrolls past the last row", 0x2000, cat(downs(47), enter2), 0x202F, 0x202F, 0x2001},
      {"end phase scrolls on reaching the last row", 0x2000, cat(cat({kKeyEnter}, downs(46)), {kKeyEnter}),
       0x2000, 0x202F, 0x2001},
      {"end phase stops one above the last row", 0x2000, cat(cat({kKeyEnter}, downs(45)), {kKeyEnter}),
       0x2000, 0x202D, 0x2000},
      {"up at the top edge scrolls", 0x2005, {kKeyUp, kKeyEnter, kKeyEnter}, 0x2004, 0x2004, 0x2004},
      {"up on the first row of the program", 0x2000, {kKeyUp, kKeyEnter, kKeyEnter}, 0x2000, 0x2000, 0x2000},
      {"typed start", 0x2000, {"a", "=$2010", kKeyEnter}, 0x2010, 0x2010, 0x2000},
      {"typed end", 0x2000, {kKeyEnter, "a", "=$2005"}, 0x2000, 0x2005, 0x2000},
      {"typed end equal to the start", 0x2000, {kKeyDown, kKeyEnter, "a", "=$2001"}, 0x2001, 0x2001, 0x2000},
      {"typed end before the start", 0x2000, {kKeyDown, kKeyEnter, "a", "=$2000"}, -1, -1, 0x2000},
      {"typed end beyond the page", 0x2000, {kKeyEnter, "a", "=$2080"}, 0x2000, 0x2080, 0x2080},
      {"typed start beyond the page", 0x2000, {"a", "=$2080", kKeyEnter}, 0x2080, 0x2080, 0x2080},
      {"typed start above the page", 0x2010, {"a", "=$2005", kKeyEnter}, 0x2005, 0x2010, 0x2010},
      // Beyond the last row's start: the cursor stays on the last row, the page stays.
      {"typed start at the next page, enter", 0x2000, {"a", "=$202F", kKeyEnter}, -1, -1, 0x2000},
      {"typed start at the next page, down", 0x2000, {"a", "=$202F", kKeyDown, kKeyEnter}, 0x202F, 0x202F,
       0x2001},
      {"refused typed start, then esc", 0x2000, {"a", "=$9000", kKeyEsc}, -1, -1, 0x2000},
      {"refused typed start, then rows", 0x2000, {"a", "=nolabel", kKeyDown, kKeyEnter, kKeyEnter}, 0x2001,
       0x2001, 0x2000},
  };
  for (const SelectCase& c : cases) {
    SCOPED_TRACE(c.name);
    ws.selectionStart = ws.selectionEnd = -1;
    select(c.top, c.keys);
    EXPECT_EQ(ws.selectionStart, c.start);
    EXPECT_EQ(ws.selectionEnd, c.end);
    EXPECT_EQ(state.topAddress, c.topAfter);
  }
}

TEST_F(SelectionTest, TheCursorRowIsHighlighted) {
  loadRange(0x2000, 256, kClassCharacter);
  showPage(0x2000);
  script({kKeyDown});
  backend.key(kKeyEsc);
  RowCursor cursor;
  cursor.phase = CursorPhase::kSpawn;
  EXPECT_FALSE(runRowCursor(ws, state, cursor));
  EXPECT_EQ(cursor.cursorEntry, 1);
  EXPECT_EQ(ws.selectionStart, 0x2001);
  EXPECT_EQ(colours(2, 4), "FFFF");
  EXPECT_EQ(colours(1, 4), "7777");
}

// $1000 lda #$00 / $1002 sta $D020 / $1005 rts, then a hex dump from $1006
// (separator row between), and at the end $1FFD to $1FFF: lda #$00 / sta,
// whose operand runs past the end of the program at $1FFF.
class MixedSelectionTest : public SelectionTest {
 protected:
  void SetUp() override {
    SelectionTest::SetUp();
    loadRange(0x1000, 0x1000, kClassHexDump);
    place(0x1000, {0xA9, 0x00, 0x8D, 0x20, 0xD0, 0x60}, kClassAsm);
    place(0x1FFD, {0xA9, 0x00, 0x8D}, kClassAsm);
  }
};

TEST_F(MixedSelectionTest, EndIsTheLastByteOfTheItemOnTheCursorRow) {
  const std::vector<SelectCase> cases = {
      {"three-byte instruction", 0x1000, {kKeyDown, kKeyEnter, kKeyEnter}, 0x1002, 0x1004, 0x1000},
      {"separator below the row", 0x1000, {kKeyDown, kKeyDown, kKeyEnter, kKeyEnter}, 0x1005, 0x1005, 0x1000},
      {"cursor passes the separator", 0x1000, {kKeyDown, kKeyDown, kKeyDown, kKeyEnter, kKeyEnter}, 0x1006,
       0x1015, 0x1000},
      {"typed start inside an instruction", 0x1000, {"a", "=$1001", kKeyEnter}, 0x1001, 0x1004, 0x1000},
      // The page from $1000 ends with the dump row $12A6 to $12B5: the cursor
      // stays on that row, before the start, so Enter at once drops it.
      {"typed start inside the page's last row", 0x1000, {"a", "=$12A8", kKeyEnter}, -1, -1, 0x1000},
      {"typed start inside the page's last row, down", 0x1000, {"a", "=$12A8", kKeyDown, kKeyEnter}, 0x12A8,
       0x12C5, 0x1002},
      {"last row of the program runs past its end", 0x1FFD, {kKeyDown, kKeyEnter, kKeyEnter}, 0x1FFF, 0x2001,
       0x1FFD},
  };
  for (const SelectCase& c : cases) {
    SCOPED_TRACE(c.name);
    select(c.top, c.keys);
    EXPECT_EQ(ws.selectionStart, c.start);
    EXPECT_EQ(ws.selectionEnd, c.end);
    EXPECT_EQ(state.topAddress, c.topAfter);
  }
}

TEST_F(SelectionTest, LastRowOfAPageEndsAtTheNextPage) {
  loadRange(0x4000, 0x1000, kClassHexDump);  // rows of 16 bytes
  select(0x4000, cat(downs(46), {kKeyEnter, kKeyEnter}));
  EXPECT_EQ(ws.selectionStart, 0x4000 + 46 * 16);
  EXPECT_EQ(ws.selectionEnd, state.page.nextPageAddress - 1);
  EXPECT_EQ(ws.selectionEnd, 0x4000 + 47 * 16 - 1);
}

TEST(ClassKeyTest, KeysAndTheMultiColourTwins) {
  struct Case {
    const char* key;
    ByteClass first;
    int cls;
  };
  const std::vector<Case> cases = {
      {"b", kClassAsm, kClassBasic},       {"a", kClassHexDump, kClassAsm},
      {"s", kClassAsm, kClassSprite},      {"c", kClassAsm, kClassCharacter},
      {"h", kClassAsm, kClassHexDump},     {"i", kClassAsm, kClassAsciiDump},
      {"w", kClassAsm, kClassWordDump},    {"r", kClassAsm, kClassHiRes},
      {"m", kClassCharacter, kClassMultiCharacter}, {"m", kClassMultiCharacter, kClassCharacter},
      {"m", kClassSprite, kClassMultiSprite},       {"m", kClassMultiSprite, kClassSprite},
      {"m", kClassHiRes, kClassMultiHiRes},         {"m", kClassMultiHiRes, kClassHiRes},
      {"m", kClassAsm, -1},                {"m", kClassHexDump, -1},
      {"B", kClassAsm, -1},                {"A", kClassAsm, -1},
      {"\x1b", kClassAsm, -1},             {"x", kClassAsm, -1},
      {"\r", kClassAsm, -1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(classForKey(c.key, c.first), c.cls) << c.key << " on class " << int{c.first};
  }
}

TEST_F(SelectionTest, ClassMenuWritesTheWholeSelection) {
  loadRange(0x2000, 0x40, kClassHexDump);
  classify(0x2010, 0x201F, kClassSprite);
  showPage(0x2000);
  ws.selectionStart = 0x2010;
  ws.selectionEnd = 0x2017;
  backend.key("m");
  classifySelection(ws);
  EXPECT_EQ(row(48), "BASIC Asm Sprite Char MultiColor Hex Word ASCII Hi-Res");
  EXPECT_EQ(colours(48, 54), "F77777F777F777777F7777F7777777777F777F7777777F77777F77");
  for (int32_t a = 0x2010; a <= 0x2017; ++a) EXPECT_EQ(readClass(ws, a), kClassMultiSprite);
  EXPECT_EQ(readClass(ws, 0x2018), kClassSprite);
  EXPECT_EQ(readClass(ws, 0x200F), kClassHexDump);
  // The selection stays; "m" again gives the sprites back.
  backend.key("m");
  classifySelection(ws);
  for (int32_t a = 0x2010; a <= 0x2017; ++a) EXPECT_EQ(readClass(ws, a), kClassSprite);
  // "m" judged by the first address only: code first, sprites after.
  setClass(ws, 0x2010, kClassAsm);
  backend.key("m");
  classifySelection(ws);
  EXPECT_EQ(readClass(ws, 0x2011), kClassSprite);
  EXPECT_EQ(ws.selectionStart, 0x2010);
  EXPECT_EQ(ws.selectionEnd, 0x2017);
}

TEST_F(SelectionTest, ClassMenuWithoutSelection) {
  loadRange(0x2000, 0x40, kClassHexDump);
  showPage(0x2000);
  backend.key("h");
  classifySelection(ws);
  EXPECT_EQ(row(48), "Mark a selection with 's' first");
  EXPECT_EQ(ws.console.waitKey(), "h");  // the pause's key is left waiting
  for (int32_t a = 0x2000; a < 0x2040; ++a) EXPECT_EQ(readClass(ws, a), kClassHexDump);
}

}  // namespace
}  // namespace morva
