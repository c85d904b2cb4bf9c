// The keys MORVA reads, as Console::pollKey returns them: "" for none, one
// typed character (ASCII as its byte, any other character as its UTF-8), or
// NUL + a PC scan-code letter for the extended keys.  Every
// backend delivers these codes; the browser compares keys with them.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace morva {

// Extended keys: NUL + scan-code letter.
inline const std::string kKeyLeft("\0K", 2), kKeyRight("\0M", 2), kKeyUp("\0H", 2),
    kKeyDown("\0P", 2), kKeyPageUp("\0I", 2), kKeyPageDown("\0Q", 2), kKeyHome("\0G", 2),
    kKeyEnd("\0O", 2);
// Keys of one character.
inline const std::string kKeyEnter("\r"), kKeyEsc("\x1b"), kKeyBackspace("\b");
// Backspace comes as code 8 or as code 127, as terminals differ.
inline const std::string kKeyRubout("\x7f");
inline bool isBackspaceKey(const std::string& key) { return key == kKeyBackspace || key == kKeyRubout; }
// Delete, NUL + its PC scan code; it edits answers, the listing ignores it.
inline const std::string kKeyDelete("\0S", 2);

struct KeyName {
  const std::string* code;
  std::string_view name;
};

// Every key with a code of its own and its name, extended keys first in the
// order left, right, up, down, page up, page down, home, end.
inline const std::array<KeyName, 12> kKeyNames{{
    {&kKeyLeft, "Left"},
    {&kKeyRight, "Right"},
    {&kKeyUp, "Up"},
    {&kKeyDown, "Down"},
    {&kKeyPageUp, "PgUp"},
    {&kKeyPageDown, "PgDn"},
    {&kKeyHome, "Home"},
    {&kKeyEnd, "End"},
    {&kKeyEnter, "Enter"},
    {&kKeyEsc, "Esc"},
    {&kKeyBackspace, "Backspace"},
    {&kKeyDelete, "Delete"},
}};

// A character typed on the terminal as the key the program receives: ASCII
// 32 to 126 as itself, another character as its UTF-8, a control code (C0,
// C1 or 127) as "", so that a typed symbol cannot pose as Enter, Esc or
// Backspace.
std::string typedCharacterKey(char32_t ch);

// The character of a key that is one typed character; false for any other
// key (extended keys, control codes, bytes that are no UTF-8).
bool typedCharacter(const std::string& key, char32_t& ch);

// The name of a key: its name from the table, the character itself for any
// other printable character, "" for no key, else "$" and two hex digits.
std::string keyName(const std::string& key);

}  // namespace morva
