// Code page 437, the character set of the PC text screen MORVA draws on,
// and its Unicode glyphs for showing it on a modern terminal.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace morva {

// The Unicode glyph of a code page 437 code.  Every code gets a printable
// glyph one column wide: the control codes 1 to 31 and 127 show the PC's
// symbols (smileys, card suits, arrows ...), code 0 a blank.
char32_t cp437ToUnicode(uint8_t code);

// The code whose glyph is ch, or -1 when code page 437 has none.
int unicodeToCp437(char32_t ch);

// The screen's form of a character: its code page 437 code, or "?" where
// code page 437 has no such glyph (control codes included).
char cp437Glyph(char32_t ch);

// True for a byte that continues a UTF-8 sequence (10xxxxxx).
inline bool isUtf8Continuation(char byte) { return (static_cast<unsigned char>(byte) & 0xC0) == 0x80; }

// UTF-8 of one code point.
void appendUtf8(std::string& out, char32_t ch);

// The UTF-8 character that starts at byte `at` of text: its length in bytes
// with its code point in ch, or 0 when the bytes there are no whole UTF-8
// character (a stray or missing continuation byte, an overlong form, a
// surrogate or a value above U+10FFFF).
size_t decodeUtf8Character(std::string_view text, size_t at, char32_t& ch);

// The code points of UTF-8 text; false (out partly filled) for bytes that
// are no valid UTF-8: a stray or missing continuation byte, an overlong
// form, a surrogate or a value above U+10FFFF.
bool decodeUtf8(const std::string& text, std::u32string& out);

// UTF-8 text as code page 437 for the screen: a character that code page
// 437 lacks and a control code show as "?"; text that is no valid UTF-8
// shows one "?" per byte.
std::string utf8ToCp437(const std::string& text);

// The first `limit` characters of UTF-8 text in code page 437, as
// utf8ToCp437 shows them, with one "?" for each byte that is no UTF-8:
// only what a row has room for is converted.
std::string utf8PrefixToCp437(std::string_view text, size_t limit);

// Text of code page 437 bytes as UTF-8 for plain output; a newline stays a
// newline, every other byte shows its glyph.
std::string cp437TextToUtf8(const std::string& text);

}  // namespace morva
