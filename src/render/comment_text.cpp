#include "render/comment_text.h"

#include <vector>

namespace morva {

namespace {

// The comment split into its characters (UTF-8 sequences), each cleaned.
std::vector<std::string> characters(const std::string& text) {
  std::vector<std::string> out;
  size_t i = 0;
  while (i < text.size()) {
    const unsigned char lead = static_cast<unsigned char>(text[i]);
    size_t length = lead < 0x80 ? 1 : (lead >> 5) == 6 ? 2 : (lead >> 4) == 14 ? 3 : (lead >> 3) == 30 ? 4 : 0;
    bool sound = length > 0 && i + length <= text.size();
    for (size_t k = 1; sound && k < length; ++k) {
      sound = (static_cast<unsigned char>(text[i + k]) & 0xC0) == 0x80;
    }
    if (!sound || lead < 32 || lead == 127) {
      out.emplace_back("?");
      i += sound ? length : 1;
      continue;
    }
    out.push_back(text.substr(i, length));
    i += length;
  }
  return out;
}

}  // namespace

std::string cleanComment(const std::string& comment) {
  std::string out;
  for (const std::string& ch : characters(comment)) out += ch;
  return out;
}

}  // namespace morva
