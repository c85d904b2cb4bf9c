#include "analyse/text_runs.h"

#include <algorithm>

#include "core/petscii_text.h"
#include "machine/run_record.h"

namespace morva {

namespace {

constexpr uint8_t kCarriageReturn = 0x0D;

bool readByRun(const std::vector<uint8_t>* seen, int32_t address) {
  return seen != nullptr && address >= 0 && ((*seen)[static_cast<size_t>(address & 0xFFFF)] & kSeenRead) != 0;
}

// Known code points at `address`.
bool pointedAt(const CodeMap& map, const std::vector<int32_t>& pointed, int32_t address) {
  return hasFlag(map, address, kMapRead) || std::binary_search(pointed.begin(), pointed.end(), address);
}

// The run begins to read there: it read the byte, and not the one before,
// or that one ends the text before it.
bool runBeginsAt(const CodeMap& map, const std::vector<uint8_t>* seen, int32_t address) {
  return readByRun(seen, address) && (!readByRun(seen, address - 1) || byteAt(map, address - 1) == 0);
}

// The text from `first` on, or a run with last < first when there is none.
TextRun textFrom(const CodeMap& map, int32_t first, bool runOnly, const std::vector<uint8_t>* seen) {
  int32_t characters = 0;
  bool letter = false;
  int32_t a = first;
  while (isOpen(map, a) && isTextByte(byteAt(map, a)) && (!runOnly || readByRun(seen, a))) {
    letter = letter || isPetsciiLetter(byteAt(map, a));
    ++characters;
    ++a;
  }
  const bool ended = isOpen(map, a) && byteAt(map, a) == 0 && (!runOnly || readByRun(seen, a));
  if (characters < (ended ? kShortestText : kShortestUnendedText) || (!ended && !letter)) return {first, first - 1};
  return {first, ended ? a : a - 1};
}

}  // namespace

bool isTextByte(uint8_t b) { return petsciiTextGlyph(b) != 0 || b == kCarriageReturn; }

std::vector<TextRun> findTextRuns(const CodeMap& map, const std::vector<int32_t>& pointed,
                                  const std::vector<uint8_t>* seen) {
  std::vector<TextRun> runs;
  for (int32_t a = map.first; a <= map.last;) {
    const bool byCode = pointedAt(map, pointed, a);
    if (!isOpen(map, a) || !isTextByte(byteAt(map, a)) || !(byCode || runBeginsAt(map, seen, a))) {
      ++a;
      continue;
    }
    const TextRun text = textFrom(map, a, !byCode, seen);
    if (text.last < text.first) {
      ++a;
      continue;
    }
    runs.push_back(text);
    a = text.last + 1;
  }
  return runs;
}

}  // namespace morva
