/*
 * Checks the expression reader, the address rule and the keyword lister over a 64 KiB memory
 * image. A small helper turns readable text into token bytes, which are laid into the image and
 * read from there, so the cases can be written as a BASIC line shows them. An expression case
 * checks the value and also how far the reader got, since a caller goes on from that address.
 */
#include "core/basic_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace morva {
namespace {

// The text tokenised as the C64 stores it: PEEK and the four operators as
// their tokens, everything else as itself.
std::vector<uint8_t> tokenised(const std::string& text) {
  std::vector<uint8_t> out;
  for (size_t k = 0; k < text.size(); ++k) {
    if (text.compare(k, 4, "PEEK") == 0) {
      out.push_back(kTokenPeek);
      // The loop's own increment takes the fourth step past the word.
      k += 3;
      continue;
    }
    // The order here is the order of the tokens from $AA up, so the index gives the token: "-" is
    // at 1 and becomes $AB.
    const std::string operators = "+-*/";
    const size_t op = operators.find(text[k]);
    out.push_back(op == std::string::npos ? static_cast<uint8_t>(text[k]) : static_cast<uint8_t>(0xAA + op));
  }
  return out;
}

struct ExpressionCase {
  const char* text;
  bool read;
  double value;
  // Left unused when `read` is false.
  const char* covers;  // the part of the text the expression takes ("" for all)
};

TEST(BasicExpression, ReadsWhatSysLinesWrite) {
  const ExpressionCase cases[] = {
      {"2061", true, 2061, ""},
      {"PEEK(43)+256*PEEK(44)+26", true, 0x081B, ""},
      {"(49152)", true, 49152, ""},
      {"2+3*4", true, 14, ""},
      {"(2+3)*4", true, 20, ""},
      {"20-4-3", true, 13, ""},  // from the left
      {"64/4/2", true, 8, ""},
      {"-5+10", true, 5, ""},
      {"10/4", true, 2.5, ""},
      {"2 0 6 1", true, 2061, ""},
      {" 1.5*2", true, 3, ""},
      {"4096:PRINT", true, 4096, "4096"},
      {"4096,1", true, 4096, "4096"},
      {"PEEK (43) + 1", true, 2, ""},
      {"A", false, 0, ""},
      {"", false, 0, ""},
      {"(1+2", false, 0, ""},
      {"1/0", false, 0, ""},
      {"PEEK(70000)", false, 0, ""},
      {"PEEK(-2)", false, 0, ""},
      {"2*", false, 0, ""},
      {"((((((((((((((((((((((((((((((((((((((((1))))))))))))))))))))))))))))))))))))))))", false, 0, ""},
      {"----------------------------------------1", false, 0, ""},
  };
  std::vector<uint8_t> memory(0x10000, 0);
  // The PEEK case comes to 1 + 256*8 + 26 = 2075, which is $081B.
  memory[43] = 0x01;
  memory[44] = 0x08;
  constexpr uint32_t kAt = 0x0806;
  for (const ExpressionCase& c : cases) {
    SCOPED_TRACE(c.text);
    // Wipes the previous case's bytes, so a shorter text is followed by a zero byte, not by the
    // rest of a longer one.
    std::fill(memory.begin() + kAt, memory.begin() + kAt + 0x100, 0);
    const std::vector<uint8_t> text = tokenised(c.text);
    std::copy(text.begin(), text.end(), memory.begin() + kAt);
    const std::optional<BasicNumber> n = evaluateBasicExpression(BasicMemory{memory.data()}, kAt);
    // Ends the test on a mismatch, before an empty result could be dereferenced below.
    ASSERT_EQ(n.has_value(), c.read);
    if (!c.read) continue;
    EXPECT_DOUBLE_EQ(n->value, c.value);
    // Lengths are compared in token bytes, not characters: "PEEK(43)" has 8 characters but takes 5
    // bytes.
    EXPECT_EQ(n->end - kAt, *c.covers == 0 ? text.size() : tokenised(c.covers).size());
  }
}

TEST(BasicExpression, AddressesAreTheIntegerPartOfZeroTo65535) {
  EXPECT_EQ(basicAddress(2061.9), 2061);
  EXPECT_EQ(basicAddress(65535.5), 65535);
  // The fraction is cut off towards zero, so -0.5 is address 0 while -1 is refused.
  EXPECT_EQ(basicAddress(-0.5), 0);
  EXPECT_EQ(basicAddress(65536), std::nullopt);
  EXPECT_EQ(basicAddress(-1), std::nullopt);
}

TEST(BasicExpression, ListsTokensAsKeywords) {
  std::vector<uint8_t> memory(0x10000, 0);
  const std::vector<uint8_t> text = tokenised("PEEK(43)+256*PEEK(44)+26");
  // The text takes 18 bytes, so its last two land at $0000 and $0001; the end passed below stays
  // unwrapped, at $10002.
  for (size_t k = 0; k < text.size(); ++k) memory[(0xFFF0 + k) & 0xFFFF] = text[k];  // across the top of memory
  EXPECT_EQ(listedBasicText(BasicMemory{memory.data()}, 0xFFF0, 0xFFF0 + static_cast<uint32_t>(text.size())),
            "PEEK(43)+256*PEEK(44)+26");
  EXPECT_EQ(basicKeyword(kTokenSys), "SYS");
  // The table's 76 tokens start at $80, so $CC is the first byte past them.
  EXPECT_EQ(basicKeyword(0xCC), "");
}

}  // namespace
}  // namespace morva
