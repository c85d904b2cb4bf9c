#include "text/visible_text.h"

#include "text/cp437.h"

namespace morva {

std::string visibleText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  size_t at = 0;
  while (at < text.size()) {
    char32_t ch = 0;
    const size_t length = decodeUtf8Character(text, at, ch);
    if (length == 0 || isControlCharacter(ch)) {
      out += kControlStandIn;
    } else {
      out.append(text, at, length);
    }
    at += length == 0 ? 1 : length;
  }
  return out;
}

}  // namespace morva
