#include "render/step_back.h"

#include <vector>

#include "render/asm_row.h"
#include "render/data_rows.h"

namespace morva {

namespace {

// The class of an address, or -1 in front of the loaded program, so that no
// step reaches below the byte before startAddress.
int classAt(const Program& program, int32_t address) {
  if (address < program.startAddress) return -1;
  return readClass(program, address);
}

int32_t stepBackBasic(const Program& program, int32_t a) {
  const int32_t from = a;
  while (classAt(program, a - 1) == kClassBasic && readByte(program, a - 1) != 0 && a > program.startAddress) --a;
  if (a == from) --a;
  return a;
}

// The instruction starts of the code run that holds a-1, decoded forward
// from its first address with the rows' own lengths: every start below a
// is passed to keep, in address order.
template <typename Keep>
void codeRowStarts(const Program& program, int32_t a, Keep keep) {
  int32_t p = classRunStart(program, a - 1, kClassAsm);
  for (;;) {
    keep(p);
    bool flowBreak = false;
    const int32_t next = asmRowEnd(program, p, flowBreak);
    if (next >= a) return;
    p = next;
  }
}

bool afterCode(const Program& program, int32_t a) { return classAt(program, a - 1) == kClassAsm; }

int32_t lastCodeRowBefore(const Program& program, int32_t a) {
  int32_t last = a - 1;
  codeRowStarts(program, a, [&last](int32_t p) { last = p; });
  return last;
}

// The last `count` instruction starts below a (fewer when the run holds
// fewer), nearest last.
std::vector<int32_t> lastCodeRowsBefore(const Program& program, int32_t a, int count) {
  const size_t keep = static_cast<size_t>(count);
  std::vector<int32_t> ring(keep);
  size_t seen = 0;
  codeRowStarts(program, a, [&](int32_t p) { ring[seen++ % keep] = p; });
  std::vector<int32_t> rows;
  const size_t n = seen < keep ? seen : keep;
  rows.reserve(n);
  for (size_t i = seen - n; i < seen; ++i) rows.push_back(ring[i % keep]);
  return rows;
}

// Back over up to one sprite row of class c before a.
int32_t stepBackSprite(const Program& program, int32_t a, int c) {
  int32_t k = 1;
  while (k < kSpriteRowBytes && classAt(program, a - k) == c && classAt(program, a - k - 1) == c) ++k;
  return a - k;
}

int32_t stepBackDump(const Program& program, int32_t a, int c, int32_t width) {
  int32_t k = 1;
  while (classAt(program, a - k) == c && k < width) ++k;
  return a - k;
}

int32_t stepBackHiRes(const Program& program, int32_t a, int c) {
  const int32_t runStart = classRunStart(program, a, c);
  int32_t b = runStart;
  // The strip position the row format uses for a: the first b + 48n with
  // b + 48n + 8 >= a.
  if (b + kCellBytes < a) b += kStripBytes * ((a - b - kCellBytes + kStripBytes - 1) / kStripBytes);
  if (b == a && a != runStart) return a - kLastCellOffset - 1;  // eighth row of the strip before
  return a - 1;
}

}  // namespace

int32_t stepBack(const Program& program, int32_t address) {
  const int32_t a = address;
  if (a <= program.startAddress) return a;
  if (afterCode(program, a)) return lastCodeRowBefore(program, a);
  const int c = readClass(program, a);
  switch (c) {
    case kClassBasic:
      return stepBackBasic(program, a);
    case kClassAsm:  // the first byte of a run after another class
      return a - 1;
    case kClassSprite:
    case kClassMultiSprite:
      return stepBackSprite(program, a, c);
    case kClassCharacter:
    case kClassMultiCharacter:
      return a - 1;
    case kClassAsciiDump:
      return stepBackDump(program, a, c, kAsciiRowBytes);
    case kClassHiRes:
    case kClassMultiHiRes:
      return stepBackHiRes(program, a, c);
    default:  // the hex, word and wide dumps, and codes without a format of their own
      return stepBackDump(program, a, c, kDumpRowBytes);
  }
}

int32_t stepBackRows(const Program& program, int32_t address, int count) {
  int32_t a = address;
  // The rows of the code run being stepped through that lie above a.
  std::vector<int32_t> codeRows;
  for (int i = 0; i < count; ++i) {
    if (codeRows.empty() && a > program.startAddress && afterCode(program, a)) codeRows = lastCodeRowsBefore(program, a, count - i);
    if (codeRows.empty()) {
      a = stepBack(program, a);
      continue;
    }
    a = codeRows.back();
    codeRows.pop_back();
  }
  return a;
}

}  // namespace morva
