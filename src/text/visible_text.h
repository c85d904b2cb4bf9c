// Text from files and names made safe to write where a control character
// would do harm: into a comment of a source file (a line break there starts
// a line of code) or onto a terminal (an escape sequence there is obeyed).
#pragma once

#include <string>
#include <string_view>

namespace morva {

// The control characters: C0 (U+0000 to U+001F), DEL (U+007F) and C1
// (U+0080 to U+009F).
inline bool isControlCharacter(char32_t ch) { return ch < 0x20 || (ch >= 0x7F && ch < 0xA0); }

// The stand-in for a control character or a byte that is no UTF-8.
inline constexpr char kControlStandIn = '?';

// UTF-8 text with every control character, and every byte that does not
// belong to a whole UTF-8 character, as "?": one line of printable text.
std::string visibleText(std::string_view text);

}  // namespace morva
