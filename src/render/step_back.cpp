#include "render/step_back.h"

#include <vector>

#include "render/asm_row.h"
#include "render/data_rows.h"

namespace morva {

namespace {

// The class of an address, or -1 in front of the loaded program, so that no
// step reaches below the byte before startAddress.
int classAt(const Workspace& ws, int32_t address) {
  if (address < ws.startAddress) return -1;
  return readClass(ws, address);
}

int32_t stepBackBasic(const Workspace& ws, int32_t a) {
  const int32_t from = a;
  while (classAt(ws, a - 1) == kClassBasic && readByte(ws, a - 1) != 0 && a > ws.startAddress) --a;
  if (a == from) --a;
  return a;
}

// The instruction starts of the code run that holds a-1, decoded forward
// from its first address with the rows' own lengths: every start below a
// is passed to keep, in address order.
template <typename Keep>
void codeRowStarts(const Workspace& ws, int32_t a, Keep keep) {
  int32_t p = classRunStart(ws, a - 1, kClassAsm);
  for (;;) {
    keep(p);
    bool flowBreak = false;
    const int32_t next = asmRowEnd(ws, p, flowBreak);
    if (next >= a) return;
    p = next;
  }
}

bool afterCode(const Workspace& ws, int32_t a) { return classAt(ws, a - 1) == kClassAsm; }

int32_t lastCodeRowBefore(const Workspace& ws, int32_t a) {
  int32_t last = a - 1;
  codeRowStarts(ws, a, [&last](int32_t p) { last = p; });
  return last;
}

// The last `count` instruction starts below a (fewer when the run holds
// fewer), nearest last.
std::vector<int32_t> lastCodeRowsBefore(const Workspace& ws, int32_t a, int count) {
  const size_t keep = static_cast<size_t>(count);
  std::vector<int32_t> ring(keep);
  size_t seen = 0;
  codeRowStarts(ws, a, [&](int32_t p) { ring[seen++ % keep] = p; });
  std::vector<int32_t> rows;
  const size_t n = seen < keep ? seen : keep;
  rows.reserve(n);
  for (size_t i = seen - n; i < seen; ++i) rows.push_back(ring[i % keep]);
  return rows;
}

// Back over up to one sprite row of class c before a.
int32_t stepBackSprite(const Workspace& ws, int32_t a, int c) {
  int32_t k = 1;
  while (k < kSpriteRowBytes && classAt(ws, a - k) == c && classAt(ws, a - k - 1) == c) ++k;
  return a - k;
}

int32_t stepBackDump(const Workspace& ws, int32_t a, int c, int32_t width) {
  int32_t k = 1;
  while (classAt(ws, a - k) == c && k < width) ++k;
  return a - k;
}

int32_t stepBackHiRes(const Workspace& ws, int32_t a, int c) {
  const int32_t runStart = classRunStart(ws, a, c);
  int32_t b = runStart;
  // The strip position the row format uses for a: the first b + 48n with
  // b + 48n + 8 >= a.
  if (b + kCellBytes < a) b += kStripBytes * ((a - b - kCellBytes + kStripBytes - 1) / kStripBytes);
  if (b == a && a != runStart) return a - kLastCellOffset - 1;  // eighth row of the strip before
  return a - 1;
}

}  // namespace

int32_t stepBack(const Workspace& ws, int32_t address) {
  const int32_t a = address;
  if (a <= ws.startAddress) return a;
  if (afterCode(ws, a)) return lastCodeRowBefore(ws, a);
  const int c = readClass(ws, a);
  switch (c) {
    case kClassBasic:
      return stepBackBasic(ws, a);
    case kClassAsm:  // the first byte of a run after another class
      return a - 1;
    case kClassSprite:
    case kClassMultiSprite:
      return stepBackSprite(ws, a, c);
    case kClassCharacter:
    case kClassMultiCharacter:
      return a - 1;
    case kClassAsciiDump:
      return stepBackDump(ws, a, c, kAsciiRowBytes);
    case kClassHiRes:
    case kClassMultiHiRes:
      return stepBackHiRes(ws, a, c);
    default:  // the hex, word and wide dumps, and codes without a format of their own
      return stepBackDump(ws, a, c, kDumpRowBytes);
  }
}

int32_t stepBackRows(const Workspace& ws, int32_t address, int count) {
  int32_t a = address;
  // The rows of the code run being stepped through that lie above a.
  std::vector<int32_t> codeRows;
  for (int i = 0; i < count; ++i) {
    if (codeRows.empty() && a > ws.startAddress && afterCode(ws, a)) codeRows = lastCodeRowsBefore(ws, a, count - i);
    if (codeRows.empty()) {
      a = stepBack(ws, a);
      continue;
    }
    a = codeRows.back();
    codeRows.pop_back();
  }
  return a;
}

}  // namespace morva
