#include "core/petscii_text.h"

namespace morva {

namespace {

struct TextRange {
  uint8_t first;
  uint8_t last;
  uint8_t glyph;  // of `first`; the range's glyphs follow it in order
  bool letters;
};

constexpr TextRange kTextRanges[] = {
    {0x20, 0x3F, 0x20, false},  // blank, signs, digits
    {0x40, 0x40, '@', false},   {0x41, 0x5A, 'a', true},   {0x5B, 0x5B, '[', false},
    {0x5C, 0x5C, 0x9C, false},  // pound sign
    {0x5D, 0x5D, ']', false},   {0x5E, 0x5E, 0x18, false},  // up arrow
    {0x5F, 0x5F, 0x1B, false},  // left arrow
    {0x61, 0x7A, 'A', true},    {0xC1, 0xDA, 'A', true},
};

const TextRange* rangeOf(uint8_t b) {
  for (const TextRange& range : kTextRanges) {
    if (b >= range.first && b <= range.last) return &range;
  }
  return nullptr;
}

}  // namespace

uint8_t petsciiTextGlyph(uint8_t b) {
  const TextRange* range = rangeOf(b);
  return range == nullptr ? 0 : static_cast<uint8_t>(range->glyph + (b - range->first));
}

bool isPetsciiLetter(uint8_t b) {
  const TextRange* range = rangeOf(b);
  return range != nullptr && range->letters;
}

}  // namespace morva
