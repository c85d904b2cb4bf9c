// Numbers as the project file writes them, for tests that build its bytes.
#pragma once

#include <cstdint>
#include <string>

namespace morva {

// The four bytes of a signed 32-bit number, low byte first.
inline std::string le32(int32_t v) {
  std::string out;
  for (int s = 0; s < 32; s += 8) out += static_cast<char>((static_cast<uint32_t>(v) >> s) & 0xFF);
  return out;
}

}  // namespace morva
