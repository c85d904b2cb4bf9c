#include "browse/follow.h"

#include "browse_fixture.h"

namespace morva {
namespace {

class FollowTest : public BrowseTest {
 protected:
  void runWith(const std::vector<std::string>& keys) {
    script(keys);
    runBrowser(ws, state);
    EXPECT_EQ(backend.keysLeft(), 0u);
  }
};

struct FollowCase {
  const char* what;
  std::vector<int> bytes;  // at $1000, the page's first row
  int cls;
  int32_t top;             // after "g"
  const char* message;     // row 48, "" for none
};

TEST_F(FollowTest, GFollowsTheOperandOfTheFirstRowInsideTheProgram) {
  const std::vector<FollowCase> cases = {
      {"jsr", {0x20, 0x80, 0x10}, kClassAsm, 0x1080, ""},
      {"jmp", {0x4C, 0x80, 0x10}, kClassAsm, 0x1080, ""},
      {"jmp indirect goes to the vector", {0x6C, 0x80, 0x10}, kClassAsm, 0x1080, ""},
      {"branch", {0xD0, 0x7E}, kClassAsm, 0x1080, ""},
      {"absolute operand", {0xAD, 0x80, 0x10}, kClassAsm, 0x1080, ""},
      {"indexed absolute operand", {0x9D, 0x80, 0x10}, kClassAsm, 0x1080, ""},
      {"branch to itself", {0xD0, 0xFE}, kClassAsm, 0x1000, ""},
      {"jsr outside the program", {0x20, 0xD2, 0xFF}, kClassAsm, 0x1000, "Address $FFD2 is outside program"},
      {"zero page outside the program", {0xA5, 0xFB}, kClassAsm, 0x1000, "Address $00FB is outside program"},
      {"branch back before the start", {0xD0, 0x80}, kClassAsm, 0x1000, "Address $0F82 is outside program"},
      {"immediate", {0xA9, 0x10}, kClassAsm, 0x1000, "The instruction has no operand address"},
      {"implied", {0x60}, kClassAsm, 0x1000, "The instruction has no operand address"},
      {"undefined opcode", {0x02}, kClassAsm, 0x1000, "The instruction has no operand address"},
      {"data row", {0x20, 0x80, 0x10}, kClassHexDump, 0x1000, "No instruction on the first row"},
  };
  for (const FollowCase& c : cases) {
    SCOPED_TRACE(c.what);
    loadRange(0x1000, 0x100, kClassHexDump);
    place(0x1000, c.bytes, c.cls);
    state = BrowserState{};
    backend.keepFrames = true;
    backend.frames.clear();
    runWith({"g", kKeyEsc});
    EXPECT_EQ(state.topAddress, c.top);
    // The message stands on the page drawn before the pause.
    if (*c.message) {
      EXPECT_EQ(frameRow(0, 48), c.message);
    }
    EXPECT_EQ(state.back.places.size(), c.top == 0x1000 ? 0u : 1u);
  }
}

TEST_F(FollowTest, BackspaceReturnsFromEveryKindOfJump) {
  // jsr $1080 at $1000; the text "HI" at $1040; jsr $1080 again at $1050.
  loadRange(0x1000, 0x100, kClassHexDump);
  place(0x1000, {0x20, 0x80, 0x10}, kClassAsm);
  place(0x1040, {'H', 'I'}, kClassAsciiDump);
  place(0x1050, {0x20, 0x80, 0x10}, kClassAsm);
  struct Case {
    const char* what;
    std::vector<std::string> keys;
  };
  const std::vector<Case> cases = {
      {"j", {"j", "=$1020"}},
      {"g", {"g"}},
      {"a cross-reference", {"x", "=$1080", kKeyDown, kKeyEnter}},
      {"a search", {"/", "=\"HI\""}},
  };
  for (const Case& c : cases) {
    for (const std::string& back : {kKeyBackspace, kKeyRubout}) {
      SCOPED_TRACE(std::string(c.what) + (back == kKeyRubout ? " 127" : " 8"));
      state = BrowserState{};
      script(c.keys);
      backend.key(kKeyEsc);
      runBrowser(ws, state);
      ASSERT_NE(state.topAddress, 0x1000);
      const int32_t away = state.topAddress;
      script({back, kKeyEsc});
      browserCommand(ws, state, ws.console.waitKey());
      EXPECT_EQ(state.topAddress, 0x1000) << hex4(away);
      browserCommand(ws, state, ws.console.waitKey());
      EXPECT_TRUE(state.back.places.empty());
    }
  }
}

// The program $1000-$10FF; $1040-$104F runs at $C000.  At $1000 jsr $C004,
// at $1020 jmp $1044 (its place in the program).
TEST_F(FollowTest, ARegionsRunAddressesLeadToItsRows) {
  struct Case {
    const char* what;
    std::vector<std::string> keys;
    int32_t top;
    const char* row1;  // the first row's start after the keys
  };
  const std::vector<Case> cases = {
      {"g on a jsr to the run address", {"g"}, 0x1044, "C004: "},
      {"j to a run address", {"j", "=$C008"}, 0x1048, "C008: "},
      {"j to a run address without $", {"j", "=C00A"}, 0x104A, "C00A: "},
      {"j to its place in the program", {"j", "=$1044"}, 0x1044, "C004: "},
      {"a reference to the run address", {"x", "=$1044", kKeyEnter}, 0x1000, "1000: "},
      {"a reference to its place", {"x", "=$C004", kKeyDown, kKeyEnter}, 0x1020, "1020: "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    loadRange(0x1000, 0x100, kClassHexDump);
    place(0x1000, {0x20, 0x04, 0xC0}, kClassAsm);
    place(0x1020, {0x4C, 0x44, 0x10}, kClassAsm);
    ws.program.regions = {{0x1040, 0x104F, 0xC000}};
    state = BrowserState{};
    backend.keepFrames = true;
    backend.frames.clear();
    script(c.keys);
    runWith({kKeyEsc});
    EXPECT_EQ(state.topAddress, c.top);
    EXPECT_EQ(frameRow(0, 1).substr(0, 6), c.row1);
  }
}

TEST_F(FollowTest, BackspaceWithAnEmptyListDoesNothing) {
  loadRange(0x1000, 0x100, kClassHexDump);
  backend.keepFrames = true;
  runWith({kKeyDown, kKeyBackspace, kKeyRubout, kKeyEsc});
  EXPECT_EQ(state.topAddress, 0x1010);
  EXPECT_EQ(frameRow(0, 48), "");
}

TEST_F(FollowTest, TheBackListKeepsTheLatest64Places) {
  loadRange(0x1000, 0x100, kClassHexDump);
  state.topAddress = 0x1000;
  for (int32_t i = 1; i <= 70; ++i) jumpTo(state, 0x1000 + i);
  ASSERT_EQ(state.back.places.size(), kBackListLength);
  EXPECT_EQ(state.back.places.front(), 0x1000 + 6);
  for (int32_t i = 69; i >= 6; --i) {
    goBack(state);
    ASSERT_EQ(state.topAddress, 0x1000 + i);
  }
  goBack(state);
  EXPECT_EQ(state.topAddress, 0x1006);  // the oldest places are gone
  // A jump to the top itself remembers nothing.
  jumpTo(state, 0x1006);
  EXPECT_TRUE(state.back.places.empty());
}

}  // namespace
}  // namespace morva
