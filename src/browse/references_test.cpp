#include "browse/references.h"

#include "browse_fixture.h"
#include "trace/xrefs.h"

namespace morva {
namespace {

class ReferencesTest : public BrowseTest {
 protected:
  // $1000 jsr $1010, $1003 the same bytes as a hex dump, $1006 jmp $1010,
  // $1009 bne $1010, $100B lda $1010, $100E two nops, $1010 rts.
  void SetUp() override {
    BrowseTest::SetUp();
    load(0x1000, {0x20, 0x10, 0x10}, kClassAsm);
    place(0x1003, {0x20, 0x10, 0x10}, kClassHexDump);
    place(0x1006, {0x4C, 0x10, 0x10, 0xD0, 0x05, 0xAD, 0x10, 0x10, 0xEA, 0xEA, 0x60}, kClassAsm);
    ws.program.endAddress = 0x1010;
    label(0x1010, "Done");
    label(0xFFD2, "kCHROUT");
  }
  void runWith(const std::vector<std::string>& keys) {
    script(keys);
    runBrowser(ws, state);
    EXPECT_EQ(backend.keysLeft(), 0u);
  }
  size_t referencesTo(int32_t target) const { return xrefsTo(state.xrefs, target).size(); }
};

struct TargetCase {
  const char* answer;
  int32_t target;
  const char* message;  // row 48 after a refusal
};

TEST_F(ReferencesTest, AnswersNameAnyAddressOrLabel) {
  const std::vector<TargetCase> cases = {
      {"", 0x1006, ""},  // the page's first row
      {"$FFD2", 0xFFD2, ""},
      {"$00fb", 0x00FB, ""},
      {"$12345", 0x2345, ""},
      {"kCHROUT", 0xFFD2, ""},  // outside the program, still taken
      {"Done", 0x1010, ""},
      {"$800", -1, "Address $800 is not four hex digits"},
      {"kchrout", -1, "Label 'kchrout' not found"},
  };
  for (const TargetCase& c : cases) {
    SCOPED_TRACE(c.answer);
    showPage(0x1006);
    backend.key(" ");  // cuts the pause of a refusal short
    EXPECT_EQ(referenceTarget(ws, c.answer, 0x1006), c.target);
    EXPECT_EQ(ws.console.trimmedRow(ws.console.shownPage(), 48), c.message);
    ws.console.pollKey();
  }
}

TEST_F(ReferencesTest, ListsEveryReferenceWithItsKindAndJumpsToTheOneUnderTheCursor) {
  backend.keepFrames = true;
  runWith({"x", "=Done", kKeyDown, kKeyEnter, kKeyEsc});
  // Frames from the end: the page after the jump, the list with the cursor
  // on the second entry, the list as it opened.
  EXPECT_EQ(frameRow(2, 1), "1000:                 jsr $Done (1010)                     call");
  EXPECT_EQ(frameRow(2, 2), "1006:                 jmp $Done (1010)                     jump");
  EXPECT_EQ(frameRow(2, 3), "1009:                 bne $Done (1010)                     branch");
  EXPECT_EQ(frameRow(2, 4), "100B:                 lda $Done (1010)                     read");
  EXPECT_EQ(frameRow(2, 5), "");
  EXPECT_EQ(frameRow(2, 48), "References to Done ($1010): 1/4");
  EXPECT_EQ(frameRow(1, 48), "References to Done ($1010): 2/4");
  // The cursor row: address and kind in colour 15, the others in colour 7.
  const Page& opened = backend.frames[backend.frames.size() - 3].cells;
  EXPECT_EQ(cellAt(opened, 1, 1).colour, 15);
  EXPECT_EQ(cellAt(opened, 1, 60).colour, 15);
  EXPECT_EQ(cellAt(opened, 2, 1).colour, 7);
  EXPECT_EQ(cellAt(opened, 2, 60).colour, 7);
  EXPECT_EQ(cellAt(opened, 1, 23).colour, 3);  // the mnemonic as in the listing
  EXPECT_EQ(state.topAddress, 0x1006);
  EXPECT_EQ(state.back.places, std::deque<int32_t>{0x1000});
}

TEST_F(ReferencesTest, EscReturnsToThePageAsItWas) {
  // An empty answer lists the references to the first row.
  runWith({"j", "=$1010", "x", "=", kKeyDown, kKeyEsc, kKeyEsc});
  EXPECT_EQ(state.topAddress, 0x1010);
  EXPECT_EQ(referencesTo(0x1010), 4u);
  EXPECT_EQ(state.back.places, std::deque<int32_t>{0x1000});  // only the "j"
  // Esc at the prompt asks nothing and lists nothing.
  state = BrowserState{};
  runWith({"x", "$", "1", kKeyEsc, kKeyEsc});
  EXPECT_EQ(state.topAddress, 0x1000);
  EXPECT_TRUE(state.back.places.empty());
}

TEST_F(ReferencesTest, NoReferencesSaysSoOnRow48) {
  backend.keepFrames = true;
  runWith({"x", "=$100E", kKeyEsc});
  EXPECT_EQ(frameRow(0, 48), "No references to $100E");
  EXPECT_EQ(state.topAddress, 0x1000);
  runWith({"x", "=kCHROUT", kKeyEsc});
  EXPECT_EQ(frameRow(0, 48), "No references to kCHROUT ($FFD2)");
}

TEST_F(ReferencesTest, PagesMoveTheCursorByAPage) {
  // 60 calls of $C000 from $2000 on.
  std::vector<int> bytes;
  for (int i = 0; i < 60; ++i) bytes.insert(bytes.end(), {0x20, 0x00, 0xC0});
  load(0x2000, bytes, kClassAsm);
  struct Case {
    std::vector<std::string> keys;
    int entry;  // the one Enter jumps to
  };
  const std::vector<Case> cases = {
      {{}, 0},
      {{kKeyPageDown}, 47},
      {{kKeyPageDown, kKeyPageDown}, 59},
      {{kKeyPageDown, kKeyPageDown, kKeyPageUp}, 12},
      {{kKeyUp, kKeyPageUp}, 0},
      {{kKeyDown, kKeyDown, kKeyUp}, 1},
  };
  for (const Case& c : cases) {
    std::vector<std::string> keys = {"x", "=$C000"};
    keys.insert(keys.end(), c.keys.begin(), c.keys.end());
    keys.insert(keys.end(), {kKeyEnter, kKeyEsc});
    runWith(keys);
    EXPECT_EQ(state.topAddress, 0x2000 + 3 * c.entry) << c.entry;
  }
}

TEST_F(ReferencesTest, EveryEditGivesAFreshIndex) {
  // Four references to $1010 to begin with (the hex dump copy does not count
  // until it is code); the project file keeps that state.
  runWith({"x", "=Done", kKeyEsc, "f", "s", "=before", kKeyEsc});
  EXPECT_EQ(referencesTo(0x1010), 4u);
  // The class change: $1003-$1005 become code.
  runWith({"s", "a", "=$1003", "a", "=$1005", "c", "a", "x", "=Done", kKeyEsc, kKeyEsc, kKeyEsc});
  EXPECT_EQ(referencesTo(0x1010), 5u);
  // Loading the project takes it back.
  runWith({"f", "l", "=before", "x", "=Done", kKeyEsc, kKeyEsc});
  EXPECT_EQ(referencesTo(0x1010), 4u);
  // A spawn at $1003 traces the copy; its undo takes it back.
  runWith({"a", "a", "=$1003", kKeyEnter, " ", "x", "=Done", kKeyEsc, kKeyEsc, kKeyEsc});
  EXPECT_EQ(referencesTo(0x1010), 5u);
  runWith({"u", "x", "=Done", kKeyEsc, kKeyEsc, kKeyEsc});
  EXPECT_EQ(referencesTo(0x1010), 4u);
}

}  // namespace
}  // namespace morva
