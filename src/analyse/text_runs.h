// Text in the data that code reads: runs of printable PETSCII that become
// ASCII dump instead of hex dump, after the code has been found.
#pragma once

#include <cstdint>
#include <vector>

#include "analyse/code_map.h"

namespace morva {

// Fewest characters a text holds (its ending zero not counted), and a
// text that no zero ends: short runs of bytes that print read as text in
// tables of numbers too often.
constexpr int32_t kShortestText = 4;
constexpr int32_t kShortestUnendedText = 8;

// A byte of text: a printable PETSCII character (core/petscii_text) or a
// carriage return.
bool isTextByte(uint8_t b);

// A text, its first and last byte (its ending zero included).
struct TextRun {
  int32_t first;
  int32_t last;
};

// The texts among the open bytes.  A text begins where code reads: an
// address that known code reads with an absolute operand, or makes with
// an immediate pair (`pointed`, sorted), or, with a run (`seen`: its kSeen
// flags by address), where the run read a byte and not the one before it
// (or that one is the zero that ends the text before).  It goes on over
// open text bytes to its ending zero (taken with it) or to the byte before
// the first that is no text byte.  It holds kShortestText characters or
// more; without its zero, kShortestUnendedText characters and one letter
// at least.  A text that only the run shows was read by the run to its
// last byte.
std::vector<TextRun> findTextRuns(const CodeMap& map, const std::vector<int32_t>& pointed,
                                  const std::vector<uint8_t>* seen);

}  // namespace morva
