// Commodore BASIC V2's tokenised text: its keywords, and the numeric
// expressions that SYS, POKE and GOTO read (numbers, PEEK, + - * /,
// brackets), evaluated over a memory image as BASIC would.  The launcher
// scan reads a SYS line's address with it, and the machine's BASIC its
// statements.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace morva {

// Keywords of Commodore BASIC V2 for the tokens $80 to $CB.
constexpr int kBasicTokenCount = 76;
extern const std::array<std::string_view, kBasicTokenCount> BasicTokenTable;

constexpr uint8_t kBasicTokenFirst = 0x80;
constexpr uint8_t kTokenSys = 0x9E;
constexpr uint8_t kTokenPeek = 0xC2;

// The keyword of a token, or "" for a byte that is none.
std::string_view basicKeyword(uint8_t token);

// Reads memory at an address (the 64 KiB wrap).
struct BasicMemory {
  const uint8_t* bytes;  // 64 KiB
  uint8_t at(uint32_t a) const { return bytes[a & 0xFFFF]; }
};

// An expression read from the text: its value and the address after it.
struct BasicNumber {
  double value = 0;
  uint32_t end = 0;
};

// The expression that starts at `at` (blanks before it skipped): numbers
// with an optional fraction, PEEK(n) of the memory, unary + and -, the
// operators + - * / with BASIC's precedence, and brackets.  It ends at the
// first byte that cannot go on it (a colon, a comma, the line's end);
// nothing when no expression starts there, a bracket is left open, a
// division is by zero or a PEEK's address is not 0 to 65535.
std::optional<BasicNumber> evaluateBasicExpression(BasicMemory memory, uint32_t at);

// An expression's value as an address (SYS, PEEK, POKE): BASIC takes the
// integer part of 0 to 65535; nothing outside that.
std::optional<uint16_t> basicAddress(double value);

// The text from `from` to before `to` as BASIC lists it: keywords spelt
// out, other bytes as themselves.
std::string listedBasicText(BasicMemory memory, uint32_t from, uint32_t to);

}  // namespace morva
