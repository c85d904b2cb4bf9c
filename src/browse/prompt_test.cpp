#include "browse/prompt.h"

#include "browse_fixture.h"

namespace morva {
namespace {

class PromptTest : public BrowseTest {
 protected:
  void SetUp() override {
    BrowseTest::SetUp();
    loadRange(0x0801, 0x3000 - 0x0801 + 1, kClassHexDump);
    label(0x080D, "S080D");
    label(0xFFD2, "kCHROUT");
    label(0x0400, "L0400");
    label(0x1234, "beef");
    showPage(ws.program.startAddress);
  }
};

struct PromptCase {
  const char* answer;
  int32_t result;
  const char* row48;  // the message after a refusal, or "" when accepted
};

TEST_F(PromptTest, AnswersAndRefusals) {
  const std::vector<PromptCase> cases = {
      {"$0801", 0x0801, ""},
      {"$080d", 0x080D, ""},
      {"$12345", 0x2345, ""},
      {"S080D", 0x080D, ""},
      {"$C000", -1, "Address $C000 is outside program"},
      {"$0800", -1, "Address $0800 is outside program"},
      {"$800", -1, "Address $0001 is outside program"},
      {"", -1, "Label '' not found"},
      {"main", -1, "Label 'main' not found"},
      {"kchrout", -1, "Label 'kchrout' not found"},
      {"kCHROUT", -1, "Label 'kCHROUT' (FFD2)is outside program"},
      {"L0400", -1, "Label 'L0400'is outside program"},
      // Hex digits without "$": an address when no label has that name.
      {"0840", 0x0840, ""},
      {"840", 0x0840, ""},
      {"abC", 0x0ABC, ""},
      {"2fff", 0x2FFF, ""},
      {"0800", -1, "Address $0800 is outside program"},
      {"1", -1, "Address $0001 is outside program"},
      {"C000", -1, "Address $C000 is outside program"},
      {"12345", -1, "Label '12345' not found"},
      {"0x840", -1, "Label '0x840' not found"},
      {"84 0", -1, "Label '84 0' not found"},
      {"beef", 0x1234, ""},  // the label of that name wins
      {"Beef", -1, "Address $BEEF is outside program"},  // names are case-sensitive: an address
  };
  for (const PromptCase& c : cases) {
    SCOPED_TRACE(c.answer);
    showPage(ws.program.startAddress);
    backend.typeLine(c.answer);
    EXPECT_EQ(promptAddress(ws, "Jump to: "), c.result);
    if (*c.row48) {
      EXPECT_EQ(row(48), c.row48);
    } else {
      EXPECT_EQ(row(48), std::string("Jump to: ") + c.answer);
    }
  }
}

TEST_F(PromptTest, OutsideLabelRowColours) {
  ws.console.setColor(7);
  backend.typeLine("kCHROUT");
  EXPECT_EQ(promptAddress(ws, "Jump to: "), -1);
  // "Label '" 7, kCHROUT 10, "'" 7, " (FFD2)" 7, "is outside program" 7.
  EXPECT_EQ(colours(48, 7 + 7 + 1 + 7 + 18),
            std::string(7, '7') + std::string(7, 'A') + std::string(1 + 7 + 18, '7'));
  // A label named "L" + its own address has no note.
  showPage(ws.program.startAddress);
  ws.program.labels.records[static_cast<size_t>(findLabelByName(ws.program.labels, "kCHROUT"))].name = makeLabelName("LFFD2");
  backend.typeLine("LFFD2");
  EXPECT_EQ(promptAddress(ws, "Jump to: "), -1);
  EXPECT_EQ(row(48), "Label 'LFFD2'is outside program");
}

TEST_F(PromptTest, KeyOfThePauseIsTheCallersNextKey) {
  backend.typeLine("$C000");
  backend.key("q");
  EXPECT_EQ(promptAddress(ws, "Jump to: "), -1);
  EXPECT_EQ(ws.console.waitKey(), "q");
}

TEST_F(PromptTest, EscCancelsLikeAnEmptyAnswer) {
  backend.keys({"m", "a", kKeyEsc});
  EXPECT_EQ(promptAddress(ws, "Jump to: "), -1);
  EXPECT_EQ(row(48), "Label '' not found");
}

TEST(Hex4Test, ExactlyFourDigits) {
  EXPECT_TRUE(isHex4("0801"));
  EXPECT_TRUE(isHex4("ffD2"));
  for (const char* bad : {"", "801", "08010", "$801", "08G1", " 801"}) {
    EXPECT_FALSE(isHex4(bad)) << bad;
  }
}

}  // namespace
}  // namespace morva
