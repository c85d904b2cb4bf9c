// PETSCII text as the C64 prints it in its lower-case character set (the
// set after CHR$(14), in which cc65's programs run): the characters the
// listing shows as letters, digits and signs, and the analysis takes for
// text.
#pragma once

#include <cstdint>

namespace morva {

// The code page 437 glyph of a PETSCII byte that prints a character, 0 for
// every other byte (control codes, graphics):
//
//   $20-$3F   blank, signs, digits         as in ASCII
//   $40       @
//   $41-$5A   the letters                   a-z
//   $5B-$5F   [ pound ] up-arrow left-arrow [ £ ] ↑ ←
//   $61-$7A   the shifted letters           A-Z
//   $C1-$DA   the shifted letters           A-Z
uint8_t petsciiTextGlyph(uint8_t b);

// A letter of either case: $41-$5A, $61-$7A, $C1-$DA.
bool isPetsciiLetter(uint8_t b);

}  // namespace morva
