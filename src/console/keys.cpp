#include "console/keys.h"

#include "text/cp437.h"
#include "text/hex.h"
#include "text/visible_text.h"

namespace morva {

std::string typedCharacterKey(char32_t ch) {
  std::string key;
  if (!isControlCharacter(ch) && ch <= 0x10FFFF && (ch < 0xD800 || ch > 0xDFFF)) appendUtf8(key, ch);
  return key;
}

bool typedCharacter(const std::string& key, char32_t& ch) {
  std::u32string points;
  if (key.empty() || !decodeUtf8(key, points) || points.size() != 1 || isControlCharacter(points[0])) return false;
  ch = points[0];
  return true;
}

std::string keyName(const std::string& key) {
  for (const KeyName& entry : kKeyNames) {
    if (*entry.code == key) return std::string(entry.name);
  }
  if (key.empty()) return std::string();
  const auto byte = static_cast<unsigned char>(key[0]);
  if (key.size() == 1 && byte >= 0x20 && byte < 0x7F) return key;
  std::string name;
  for (unsigned char c : key) {
    name += '$';
    name += hex2(c);
  }
  return name;
}

}  // namespace morva
