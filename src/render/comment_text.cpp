#include "render/comment_text.h"

#include "console/cp437.h"

namespace morva {

std::string cleanComment(const std::string& comment) {
  std::string out;
  size_t i = 0;
  while (i < comment.size()) {
    // One character: a UTF-8 sequence, kept when it is whole and no control code.
    const unsigned char lead = static_cast<unsigned char>(comment[i]);
    const size_t length = lead < 0x80 ? 1 : (lead >> 5) == 6 ? 2 : (lead >> 4) == 14 ? 3 : (lead >> 3) == 30 ? 4 : 0;
    bool sound = length > 0 && i + length <= comment.size();
    for (size_t k = 1; sound && k < length; ++k) {
      sound = isUtf8Continuation(comment[i + k]);
    }
    if (!sound || lead < 32 || lead == 127) {
      out += '?';
      i += sound ? length : 1;
      continue;
    }
    out.append(comment, i, length);
    i += length;
  }
  return out;
}

}  // namespace morva
