#include "browse/search.h"

#include "browse_fixture.h"

namespace morva {
namespace {

class SearchTest : public BrowseTest {
 protected:
  // $1000-$10FF, every byte its address's low byte, as a hex dump;
  // "READY." at $1080.
  void SetUp() override {
    BrowseTest::SetUp();
    loadRange(0x1000, 0x100, kClassHexDump);
    place(0x1080, {'R', 'E', 'A', 'D', 'Y', '.'}, kClassHexDump);
  }
  void runWith(const std::vector<std::string>& keys) {
    script(keys);
    runBrowser(ws, state);
    EXPECT_EQ(backend.keysLeft(), 0u);
  }
};

struct PatternCase {
  const char* answer;
  std::vector<int> bytes;  // empty: refused
  bool text;
};

TEST_F(SearchTest, ParsesTextsInQuotesAndHexBytes) {
  const std::vector<PatternCase> cases = {
      {"\"READY.\"", {'R', 'E', 'A', 'D', 'Y', '.'}, true},
      {"  \"a b \"  ", {'a', ' ', 'b', ' '}, true},
      {"\"no closing quote", {'n', 'o', ' ', 'c', 'l', 'o', 's', 'i', 'n', 'g', ' ', 'q', 'u', 'o', 't', 'e'}, true},
      {"\"\x82\"", {0x82}, true},  // a typed code page 437 character is its byte
      {"A9 00 8D 20 D0", {0xA9, 0x00, 0x8D, 0x20, 0xD0}, false},
      {"a9  ?? d0", {0xA9, kAnyByte, 0xD0}, false},
      {"??", {kAnyByte}, false},
      {"\"\"", {}, false},
      {"A9 0", {}, false},
      {"A900", {}, false},
      {"A9 ?", {}, false},
      {"G1", {}, false},
      {"READY.", {}, false},
  };
  for (const PatternCase& c : cases) {
    SCOPED_TRACE(c.answer);
    FindPattern pattern;
    std::string reason;
    EXPECT_EQ(parseFindPattern(c.answer, pattern, reason), !c.bytes.empty());
    if (!c.bytes.empty()) {
      EXPECT_EQ(pattern, (FindPattern{c.bytes, c.text}));
    } else {
      EXPECT_TRUE(pattern.empty());
    }
    EXPECT_EQ(reason.empty(), !c.bytes.empty());
  }
}

struct FindCase {
  const char* what;
  FindPattern pattern;
  int32_t from;
  int32_t address;
  bool wrapped;
};

TEST_F(SearchTest, FindsForwardThenWrapsOnce) {
  const std::vector<FindCase> cases = {
      {"text", {{'R', 'E', 'A', 'D', 'Y'}, true}, 0x1001, 0x1080, false},
      {"bytes", {{'R', 'E', 'A', 'D', 'Y'}}, 0x1001, 0x1080, false},
      {"bytes with a wildcard", {{0x10, kAnyByte, 0x12}}, 0x1001, 0x1010, false},
      {"the first byte, after wrapping", {{0x00, 0x01}}, 0x1001, 0x1000, true},
      {"the first byte from the start", {{0x00}}, 0x1000, 0x1000, false},
      {"the last byte", {{0xFF}}, 0x1001, 0x10FF, false},
      {"a match may not run past the end", {{0xFF, 0x00}}, 0x1001, -1, false},
      {"the last two bytes", {{0xFE, 0xFF}}, 0x1001, 0x10FE, false},
      {"at the top itself only after wrapping", {{0x40}}, 0x1041, 0x1040, true},
      {"from beyond the end", {{0x20}}, 0x1100, 0x1020, true},
      {"nowhere", {{'R', 'U', 'N'}, true}, 0x1001, -1, false},
  };
  for (const FindCase& c : cases) {
    SCOPED_TRACE(c.what);
    const FindResult r = findPattern(ws, c.pattern, c.from);
    EXPECT_EQ(r.address, c.address);
    EXPECT_EQ(r.wrapped, c.wrapped);
  }
}

// A text as C64 programs hold it: the bytes as typed, PETSCII (what cc65
// makes of "Hello": $C8 $45 $4C $4C $4F) or screen codes, letters in either
// case; hex bytes match only themselves.
struct FormCase {
  const char* what;
  std::vector<int> memory;  // placed at $1000
  const char* answer;
  bool found;
};

TEST_F(SearchTest, TextsMatchTheirPetsciiAndScreenCodeFormsInEitherCase) {
  const std::vector<FormCase> cases = {
      {"PETSCII from cc65", {0xC8, 0x45, 0x4C, 0x4C, 0x4F}, "\"Hello\"", true},
      {"PETSCII, typed in upper case", {0xC8, 0x45, 0x4C, 0x4C, 0x4F}, "\"HELLO\"", true},
      {"PETSCII capitals", {0x48, 0x45, 0x4C, 0x4C, 0x4F, 0x21}, "\"hello!\"", true},
      {"PETSCII digits and signs", {0x52, 0x45, 0x41, 0x44, 0x59, 0x2E, 0x20, 0x31, 0x40}, "\"ready. 1@\"", true},
      {"screen codes", {0x08, 0x05, 0x0C, 0x0C, 0x0F, 0x20, 0x17}, "\"Hello w\"", true},
      {"shifted screen codes", {0x48, 0x05, 0x0C, 0x0C, 0x0F}, "\"hello\"", true},
      {"screen code @ [ ]", {0x00, 0x1B, 0x1D, 0x3F}, "\"@[]?\"", true},
      {"as typed in either case", {'h', 'E', 'l', 'L', 'o'}, "\"HeLlO\"", true},
      {"one form for the whole text", {0xC8, 0x05, 0x0C, 0x0C, 0x0F}, "\"hello\"", false},
      {"a letter is no digit", {0x08, 0x05, 0x0C, 0x0C, 0x0F}, "\"h5llo\"", false},
      {"a sign is not a letter", {0x08, 0x05, 0x0C, 0x0C, 0x0F}, "\"(ello\"", false},
      {"hex stays exact", {0xC8, 0x45, 0x4C, 0x4C, 0x4F}, "48 45 4C 4C 4F", false},
      {"hex itself", {0xC8, 0x45, 0x4C, 0x4C, 0x4F}, "C8 45 4C 4C 4F", true},
  };
  for (const FormCase& c : cases) {
    SCOPED_TRACE(c.what);
    loadRange(0x1000, 0x100, kClassHexDump);  // no other match: $00 to $FF once each
    place(0x1000, std::vector<int>(0x100, 0xFF), kClassHexDump);
    place(0x1000, c.memory, kClassHexDump);
    FindPattern pattern;
    std::string reason;
    ASSERT_TRUE(parseFindPattern(c.answer, pattern, reason)) << reason;
    EXPECT_EQ(findPattern(ws, pattern, 0x1000).address, c.found ? 0x1000 : -1);
  }
}

TEST_F(SearchTest, SlashJumpsToTheMatchAndNRepeatsFromTheNextByte) {
  // The bytes 20 21 at $1020 and again at $10A0.
  place(0x10A0, {0x20, 0x21}, kClassHexDump);
  backend.keepFrames = true;
  runWith({"/", "=20 ??", kKeyEsc});
  EXPECT_EQ(state.topAddress, 0x1020);
  EXPECT_EQ(state.back.places, std::deque<int32_t>{0x1000});
  runWith({"/", "=20 21", "n", kKeyEsc});
  EXPECT_EQ(state.topAddress, 0x10A0);
  // After the last match "n" wraps to the first and says so under its page.
  state = BrowserState{};
  runWith({"/", "=20 21", "n", "n", kKeyEsc});
  EXPECT_EQ(state.topAddress, 0x1020);
  EXPECT_EQ(frameRow(0, 48), "Wrapped to the start");
  EXPECT_EQ(ws.console.trimmedRow(ws.console.shownPage(), 1).substr(0, 4), "1020");
  EXPECT_EQ(state.back.places, (std::deque<int32_t>{0x1000, 0x1020, 0x10A0}));
}

TEST_F(SearchTest, MessagesAndCancelling) {
  backend.keepFrames = true;
  struct Case {
    std::vector<std::string> keys;
    const char* message;
  };
  const std::vector<Case> cases = {
      {{"/", "=\"RUN\""}, "Not found"},
      {{"n"}, "Nothing to find yet: \"/\" starts a search"},
      {{"/", "=A9 0"}, "Find a text in quotes (\"READY.\") or hex bytes (A9 00 ?? D0), not 0"},
      {{"/", "=\"\""}, "Nothing to find between the quotes"},
  };
  for (const Case& c : cases) {
    state = BrowserState{};
    std::vector<std::string> keys = c.keys;
    keys.push_back(kKeyEsc);
    runWith(keys);
    EXPECT_EQ(frameRow(0, 48), c.message);
    EXPECT_EQ(state.topAddress, 0x1000);
  }
  // An empty answer or Esc searches nothing and keeps the last search.
  state = BrowserState{};
  runWith({"/", "=\"READY\"", "/", "=", "/", "\"", "R", kKeyEsc, "j", "=$1000", "n", kKeyEsc});
  EXPECT_EQ(state.topAddress, 0x1080);
}

}  // namespace
}  // namespace morva
