#include "text/cp437.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cwchar>
#include <cwctype>
#include <set>

namespace morva {
namespace {

class Cp437Test : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_NE(std::setlocale(LC_ALL, "C.UTF-8"), nullptr); }
};

TEST_F(Cp437Test, EveryCodeHasOnePrintableGlyphOneColumnWide) {
  for (int code = 0; code < 256; ++code) {
    const char32_t ch = cp437ToUnicode(static_cast<uint8_t>(code));
    SCOPED_TRACE(code);
    EXPECT_GE(ch, 0x20u) << "control character";
    EXPECT_FALSE(ch >= 0x7F && ch < 0xA0) << "C1 control or DEL";
    EXPECT_TRUE(std::iswprint(static_cast<wint_t>(ch)));
    EXPECT_EQ(wcwidth(static_cast<wchar_t>(ch)), 1);
  }
}

TEST_F(Cp437Test, GlyphsOtherThanBlanksAreDistinct) {
  std::set<char32_t> seen;
  for (int code = 1; code < 256; ++code) {
    const char32_t ch = cp437ToUnicode(static_cast<uint8_t>(code));
    if (code == 32) continue;
    EXPECT_TRUE(seen.insert(ch).second) << "code " << code << " repeats U+" << std::hex << static_cast<uint32_t>(ch);
  }
}

TEST_F(Cp437Test, KnownGlyphs) {
  struct Case {
    int code;
    char32_t glyph;
  };
  const Case cases[] = {
      {'A', U'A'},     {'~', U'~'},     {1, U'\u263A'},   {7, U'\u2022'},   {13, U'\u266A'},
      {27, U'\u2190'}, {127, U'\u2302'}, {128, U'\u00C7'}, {176, U'\u2591'}, {177, U'\u2592'},
      {178, U'\u2593'}, {196, U'\u2500'}, {201, U'\u2554'}, {219, U'\u2588'}, {227, U'\u03C0'},
      {225, U'\u00DF'}, {254, U'\u25A0'}, {255, U'\u00A0'},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(cp437ToUnicode(static_cast<uint8_t>(c.code)), c.glyph) << "code " << c.code;
  }
}

TEST_F(Cp437Test, ReverseLookupFindsEveryCodeButTheBlanks) {
  for (int code = 1; code < 256; ++code) {
    if (code == 32) continue;
    EXPECT_EQ(unicodeToCp437(cp437ToUnicode(static_cast<uint8_t>(code))), code);
  }
  EXPECT_EQ(unicodeToCp437(U' '), 32);
  EXPECT_EQ(unicodeToCp437(U'\u20AC'), -1);  // the euro sign is not in the code page
  EXPECT_EQ(unicodeToCp437(0), -1);
}

TEST_F(Cp437Test, PlainTextKeepsNewlinesAndShowsOtherBytesAsGlyphs) {
  EXPECT_EQ(cp437TextToUtf8("MORVA\n"), "MORVA\n");
  EXPECT_EQ(cp437TextToUtf8(std::string("\xDB\xB1\xB0", 3)), "\u2588\u2592\u2591");
  EXPECT_EQ(cp437TextToUtf8(std::string("a\x1b[2Jb", 6)), "a\u2190[2Jb");
  EXPECT_EQ(cp437TextToUtf8(std::string("\0\r\x07", 3)), " \u266A\u2022");
  EXPECT_EQ(cp437TextToUtf8(""), "");
}

TEST(Utf8Test, EncodesEachLength) {
  struct Case {
    char32_t ch;
    const char* utf8;
  };
  const Case cases[] = {
      {U'A', "A"}, {U'\u00E9', "\xC3\xA9"}, {U'\u2588', "\xE2\x96\x88"}, {U'\U0001F600', "\xF0\x9F\x98\x80"},
  };
  for (const Case& c : cases) {
    std::string out;
    appendUtf8(out, c.ch);
    EXPECT_EQ(out, c.utf8);
  }
}

TEST(Utf8Test, DecodesWhatItEncodesAndRefusesBrokenText) {
  for (char32_t ch : {U'A', U'\u00E9', U'\u2588', U'\U0001F600', U'\U0010FFFF'}) {
    std::string text = "x";
    appendUtf8(text, ch);
    std::u32string points;
    ASSERT_TRUE(decodeUtf8(text, points));
    EXPECT_EQ(points, (std::u32string{U'x', ch}));
  }
  const char* broken[] = {
      "\x80",              // continuation byte without a lead
      "\xC3",              // lead byte at the end
      "\xE2\x96",          // three-byte form cut short
      "\xC3\x41",          // lead followed by no continuation
      "\xC0\xAF",          // overlong "/"
      "\xED\xA0\x80",      // surrogate
      "\xF4\x90\x80\x80",  // above U+10FFFF
      "\xFF",
  };
  for (const char* text : broken) {
    std::u32string points;
    EXPECT_FALSE(decodeUtf8(text, points)) << text;
  }
}

TEST(Utf8Test, ShowsTextInCodePage437) {
  EXPECT_EQ(utf8ToCp437("Caf\xC3\xA9 \xE2\x96\x88"), "Caf\x82 \xDB");
  EXPECT_EQ(utf8ToCp437("\xE2\x82\xAC" "5 \t"), "?5 ?");  // no euro sign; a tab is a control code
  EXPECT_EQ(utf8ToCp437("a\xFF" "b"), "???");
}

TEST(Utf8Test, ShowsTheFirstCharactersOnly) {
  struct Case {
    std::string text;
    size_t limit;
    std::string shown;
  };
  const Case cases[] = {
      {"Caf\xC3\xA9 \xE2\x96\x88", 4, "Caf\x82"},
      {"Caf\xC3\xA9 \xE2\x96\x88", 10, "Caf\x82 \xDB"},
      {"abc", 0, ""},
      {"\xE2\x82\xAC" "5 \t", 4, "?5 ?"},
      {"a\xC2\x85" "b", 3, "a?b"},
      {"a\xFF" "bc", 3, "a?b"},
      {std::string(5 << 20, 'x') + "\xFF", 33, std::string(33, 'x')},
  };
  for (const Case& c : cases) EXPECT_EQ(utf8PrefixToCp437(c.text, c.limit), c.shown) << c.text.substr(0, 20);
}

}  // namespace
}  // namespace morva
