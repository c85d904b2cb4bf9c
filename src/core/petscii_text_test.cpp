/*
 * Checks both PETSCII lookups against one table of bytes, taken mostly from the ends of each text
 * range and from the codes just outside them.
 */
#include "core/petscii_text.h"

#include <gtest/gtest.h>

namespace morva {
namespace {

TEST(PetsciiText, PrintableCharactersAndTheirGlyphs) {
  const struct {
    uint8_t byte;
    uint8_t glyph;
    bool letter;
  } cases[] = {
      {0x20, ' ', false},  {0x21, '!', false},  {0x27, '\'', false}, {0x30, '0', false}, {0x3F, '?', false},
      {0x40, '@', false},  {0x41, 'a', true},   {0x57, 'w', true},   {0x5A, 'z', true},  {0x5B, '[', false},
      {0x5C, 0x9C, false}, {0x5D, ']', false},  {0x5E, 0x18, false}, {0x5F, 0x1B, false}, {0x61, 'A', true},
      {0x7A, 'Z', true},   {0xC1, 'A', true},   {0xD7, 'W', true},   {0xDA, 'Z', true},
      // No printable character: control codes and graphics.
      {0x00, 0, false},    {0x0D, 0, false},    {0x1F, 0, false},    {0x60, 0, false},   {0x7B, 0, false},
      {0x7F, 0, false},    {0x80, 0, false},    {0x93, 0, false},    {0xA0, 0, false},   {0xC0, 0, false},
      {0xDB, 0, false},    {0xFF, 0, false},
  };
  // Both functions search the same ranges, so one row tests both: $57 lies $16 past $41, giving
  // 'a' + $16 = 'w'. The int{} makes a failure print the byte as a hex number, not as a character.
  for (const auto& c : cases) {
    EXPECT_EQ(petsciiTextGlyph(c.byte), c.glyph) << std::hex << int{c.byte};
    EXPECT_EQ(isPetsciiLetter(c.byte), c.letter) << std::hex << int{c.byte};
  }
}

}  // namespace
}  // namespace morva
