#include "render/step_back.h"

#include "render/data_rows.h"
#include "trace/instructions.h"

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

int32_t stepBackAsm(const Workspace& ws, int32_t a) {
  if (classAt(ws, a - 1) != kClassAsm || classAt(ws, a - 2) != kClassAsm) return a - 1;
  if (classAt(ws, a - 3) != kClassAsm) {
    return instructionLength(readByte(ws, a - 2)) == 2 ? a - 2 : a - 1;
  }
  if (instructionLength(readByte(ws, a - 3)) == 3) return a - 3;
  if (instructionLength(readByte(ws, a - 2)) == 2) return a - 2;
  return a - 1;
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
  const int c = readClass(ws, a);
  switch (c) {
    case kClassBasic:
      return stepBackBasic(ws, a);
    case kClassAsm:
      return stepBackAsm(ws, a);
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

}  // namespace morva
