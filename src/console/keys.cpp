#include "console/keys.h"

namespace morva {

std::string keyName(const std::string& key) {
  for (const KeyName& entry : kKeyNames) {
    if (*entry.code == key) return std::string(entry.name);
  }
  if (key.empty()) return std::string();
  const auto byte = static_cast<unsigned char>(key[0]);
  if (key.size() == 1 && byte >= 0x20 && byte < 0x7F) return key;
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string name;
  for (unsigned char c : key) {
    name += '$';
    name += kDigits[c >> 4];
    name += kDigits[c & 15];
  }
  return name;
}

}  // namespace morva
