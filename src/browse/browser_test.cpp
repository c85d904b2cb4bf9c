#include "browse/browser.h"

#include "browse/prompt.h"
#include "browse_fixture.h"

namespace morva {
namespace {

class BrowserTest : public BrowseTest {
 protected:
  // 256 character rows of one byte each: $2000 to $20FF.
  void loadCharacters() { loadRange(0x2000, 256, kClassCharacter); }

  void runWith(const std::vector<std::string>& keys) {
    script(keys);
    runBrowser(ws, state);
  }
};

TEST_F(BrowserTest, EscAtOnceEndsAfterOnePageAndClearsTheSelection) {
  loadCharacters();
  ws.selectionStart = 0x2001;
  ws.selectionEnd = 0x2002;
  backend.keepFrames = true;
  runWith({kKeyEsc});
  EXPECT_EQ(state.topAddress, 0x2000);
  EXPECT_EQ(ws.selectionStart, -1);
  EXPECT_EQ(ws.selectionEnd, -1);
  ASSERT_FALSE(backend.frames.empty());
  EXPECT_EQ(row(1).substr(0, 4), "2000");
}

struct MoveCase {
  const char* name;
  std::vector<std::string> keys;  // Esc is added
  int32_t top;
};

TEST_F(BrowserTest, MovementKeys) {
  const std::vector<MoveCase> cases = {
      {"down", {kKeyDown}, 0x2001},
      {"down down up", {kKeyDown, kKeyDown, kKeyUp}, 0x2001},
      {"page down", {kKeyPageDown}, 0x202F},
      {"page down twice, page up", {kKeyPageDown, kKeyPageDown, kKeyPageUp}, 0x205E - 49},
      {"up at the start", {kKeyUp}, 0x2000},
      {"page up at the start", {kKeyPageUp}, 0x2000},
      {"page down, page up below the start", {kKeyPageDown, kKeyPageUp}, 0x2000},
      {"unbound keys",
       {kKeyLeft, kKeyRight, kKeyHome, kKeyEnd, "J", "A", "U", "C", "L", "F", "d", "t", "X"},
       0x2000},
  };
  loadCharacters();
  for (const MoveCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> keys = c.keys;
    keys.push_back(kKeyEsc);
    runWith(keys);
    EXPECT_EQ(state.topAddress, c.top);
    EXPECT_EQ(backend.keysLeft(), 0u);
  }
  EXPECT_EQ(ws.program.labels.count, 0);
  for (int32_t a = 0x2000; a <= 0x20FF; ++a) ASSERT_EQ(readClass(ws, a), kClassCharacter);
}

TEST_F(BrowserTest, PageDownAtTheEndStaysWhileDownStillMoves) {
  loadCharacters();
  // From $20E0 the page reaches the end of the program.
  runWith({"j", "=$20E0", kKeyPageDown, kKeyEsc});
  EXPECT_EQ(state.topAddress, 0x20E0);
  runWith({"j", "=$20E0", kKeyDown, kKeyDown, kKeyEsc});
  EXPECT_EQ(state.topAddress, 0x20E2);
  // Down stops on the program's last row, also when the page was jumped to.
  runWith({"j", "=$20FF", kKeyDown, kKeyDown, kKeyEsc});
  EXPECT_EQ(state.topAddress, 0x20FF);
}

struct JumpCase {
  const char* answer;
  int32_t top;
  const char* message;  // row 48 after a refusal, "" for none
};

TEST_F(BrowserTest, JumpByAddressAndLabel) {
  loadCharacters();
  label(0x2040, "middle");
  label(0xFFD2, "kCHROUT");
  const std::vector<JumpCase> cases = {
      {"$2080", 0x2080, ""},
      {"middle", 0x2040, ""},
      {"$C000", 0x2000, "Address $C000 is outside program"},
      {"kCHROUT", 0x2000, "Label 'kCHROUT' (FFD2)is outside program"},
      {"nowhere", 0x2000, "Label 'nowhere' not found"},
  };
  for (const JumpCase& c : cases) {
    SCOPED_TRACE(c.answer);
    // A refusal pauses; the key that ends the pause is the next command.
    script({"j", std::string("=") + c.answer});
    backend.key("x");
    // Row 48 is read from the page before it is drawn again.
    state.topAddress = ws.program.startAddress;
    state.page = drawPage(ws, state.topAddress);
    ws.selectionStart = ws.selectionEnd = -1;
    browserCommand(ws, state, ws.console.waitKey());
    if (*c.message) {
      EXPECT_EQ(row(48), c.message);
    }
    EXPECT_EQ(state.topAddress, c.top);
    EXPECT_EQ(ws.console.waitKey(), "x");
  }
}

// The reports take their closing key themselves: the Esc that closes one
// does not end the browser, and one Esc more is needed.
TEST_F(BrowserTest, ReportKeysTakeTheirClosingKey) {
  loadCharacters();
  for (const char* report : {"D", "S", "T"}) {
    SCOPED_TRACE(report);
    runWith({report, kKeyEsc, kKeyEsc});
    EXPECT_EQ(backend.keysLeft(), 0u);
    script({report, kKeyEsc});
    EXPECT_THROW(runBrowser(ws, state), ProgramStopped);
  }
}

TEST_F(BrowserTest, ClassReportShowsTheRanges) {
  loadCharacters();
  classify(0x2010, 0x201F, kClassHexDump);
  script({"S", "q"});
  state.topAddress = ws.program.startAddress;
  state.page = drawPage(ws, state.topAddress);
  browserCommand(ws, state, ws.console.waitKey());
  const std::string text = ws.console.pageText(ws.console.shownPage());
  EXPECT_NE(text.find("2000 - 200F: Character"), std::string::npos);
  EXPECT_NE(text.find("2010 - 201F: Hex Dump"), std::string::npos);
  EXPECT_NE(text.find("2020 - 20FF: Character"), std::string::npos);
}

TEST_F(BrowserTest, CommandKeysReachTheirCommands) {
  loadCharacters();
  // s: select the first row; c, h: make it a hex dump; l c: create a label.
  runWith({"s", kKeyEnter, kKeyEnter, "c", "h", "l", "c", "=2005", "=five", kKeyEsc, kKeyEsc});
  EXPECT_EQ(ws.selectionStart, 0x2000);
  EXPECT_EQ(ws.selectionEnd, 0x2000);
  EXPECT_EQ(readClass(ws, 0x2000), kClassHexDump);
  EXPECT_EQ(labelName(0x2005), "five");
  // u without a spawn; f s saves a project.
  runWith({"u", "f", "s", "=proj", kKeyEsc});
  EXPECT_TRUE(std::filesystem::exists("proj.mrv"));
}

// Esc with classes, labels or comments changed since the listing started
// (or since the last save or load) asks first; a second Esc leaves, any
// other key stays and is not carried out.
TEST_F(BrowserTest, EscAsksBeforeLeavingUnsavedChanges) {
  loadCharacters();
  backend.keepFrames = true;
  const std::vector<std::string> leaves = {kKeyEsc};
  // "j" would prompt for an address and take the next Esc as its answer.
  const std::vector<std::string> asks = {kKeyEsc, "j", kKeyEsc, kKeyEsc};
  const struct {
    const char* what;
    std::vector<std::string> keys;
    const std::vector<std::string>& leaving;
  } cases[] = {
      {"nothing changed", {kKeyDown, "D", " ", "q"}, leaves},
      {"a class", {"s", kKeyEnter, kKeyEnter, "c", "h"}, asks},
      {"a new label", {"l", "c", "=2005", "=five"}, asks},
      {"a label renamed", {"l", "e", "=five", "=six", "="}, asks},
      {"a comment", {";", "=note"}, asks},
      {"a label made and deleted", {"l", "c", "=2007", "=seven", "l", "d", "=seven"}, leaves},
      {"a class, then saved", {"s", kKeyEnter, kKeyEnter, "c", "h", "f", "s", "=proj"}, leaves},
      {"a label, then loaded", {"l", "c", "=2009", "=nine", "f", "l", "=proj"}, leaves},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> keys = c.keys;
    keys.insert(keys.end(), c.leaving.begin(), c.leaving.end());
    backend.frames.clear();
    try {
      runWith(keys);
    } catch (const ProgramStopped& stop) {
      ADD_FAILURE() << stop.message << "; row 48: " << row(48);
    }
    EXPECT_EQ(backend.keysLeft(), 0u);
    int asked = 0;
    for (size_t i = 0; i < backend.frames.size(); ++i) {
      if (frameRow(i, kPromptRow) == kUnsavedWorkQuestion) ++asked;
    }
    EXPECT_EQ(asked, &c.leaving == &asks ? 2 : 0);
  }
  EXPECT_EQ(ws.program.comments.at(0x2000), "note");
  EXPECT_EQ(labelName(0x2005), "six");
}

}  // namespace
}  // namespace morva
