// Upper-case hex digits, as MORVA shows every address and byte.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace morva {

inline char hexDigit(int32_t value) { return "0123456789ABCDEF"[static_cast<unsigned>(value) & 15]; }

// Two / four digits of value AND 255 / modulo 65536 at out, for text
// that is kept and updated in place.
inline void putHex2(char* out, int32_t value) {
  out[0] = hexDigit(value >> 4);
  out[1] = hexDigit(value);
}
inline void putHex4(char* out, int32_t value) {
  putHex2(out, value >> 8);
  putHex2(out + 2, value);
}

// Two / four upper-case hex digits of value AND 255 / modulo 65536.
inline std::string hex2(int32_t value) {
  std::string text(2, '0');
  putHex2(text.data(), value);
  return text;
}
inline std::string hex4(int32_t value) {
  std::string text(4, '0');
  putHex4(text.data(), value);
  return text;
}

// "$" and four digits: an address as the reports and notes write it.
inline std::string hexAddress(int32_t value) { return std::string("$").append(hex4(value)); }

// True for exactly four hexadecimal digits (either case).
inline bool isHex4(std::string_view text) {
  if (text.size() != 4) return false;
  for (const char ch : text) {
    const bool digit = (ch >= '0' && ch <= '9') || (ch >= 'a' && ch <= 'f') || (ch >= 'A' && ch <= 'F');
    if (!digit) return false;
  }
  return true;
}

}  // namespace morva
