#include "console/keys.h"

#include "console/hex.h"

namespace morva {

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
