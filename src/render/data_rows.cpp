#include "render/data_rows.h"

#include <cstring>

namespace morva {

namespace {

constexpr char kPrematureEnd[] = "<Premature end>";

using Pattern = std::string (*)(int);

// Number of bytes from `address` on, at most `limit`, that have class c.
int32_t runLength(const Workspace& ws, int32_t address, int c, int32_t limit) {
  int32_t n = 0;
  while (n < limit && readClass(ws, address + n) == c) ++n;
  return n;
}

// As runLength, and never past endAddress.
int32_t runLengthInProgram(const Workspace& ws, int32_t address, int c, int32_t limit) {
  int32_t n = 0;
  while (n < limit && address + n <= ws.program.endAddress && readClass(ws, address + n) == c) ++n;
  return n;
}

}  // namespace

std::string bitRow(int b) {
  std::string out(8, '.');
  for (int i = 0; i < 8; ++i) {
    if (b & (0x80 >> i)) out[static_cast<size_t>(i)] = static_cast<char>(kGlyphFull);
  }
  return out;
}

std::string multiColorRow(int b) {
  static constexpr char kPair[4] = {'.', static_cast<char>(kGlyphLight),
                                    static_cast<char>(kGlyphMedium), static_cast<char>(kGlyphFull)};
  std::string out(8, '.');
  for (int i = 0; i < 4; ++i) {
    const char glyph = kPair[(b >> (6 - 2 * i)) & 3];
    out[static_cast<size_t>(2 * i)] = glyph;
    out[static_cast<size_t>(2 * i + 1)] = glyph;
  }
  return out;
}

namespace {

// True when the `width` class bytes before `s` all hold the code, read
// straight from the map where they lie side by side in it.
template <int32_t width>
bool blockBeforeIs(const Program& program, int32_t s, uint64_t eight) {
  if (s - width < program.startAddress) return false;
  const uint16_t from = wrapAddress(s - width);
  if (from > kAddressSpace - width) return false;
  const uint8_t* bytes = &program.classes[from];
  uint64_t diff = 0;
  for (int32_t i = 0; i < width; i += 8) {
    uint64_t word;
    std::memcpy(&word, bytes + i, sizeof word);
    diff |= word ^ eight;
  }
  return diff == 0;
}

}  // namespace

int32_t classRunStart(const Program& program, int32_t address, int c) {
  // A hi-res bitmap is 8000 bytes long and a page up walks it 49 times, so
  // the walk goes 256, 64 and then 8 bytes at a time where it can.
  const uint8_t code = static_cast<uint8_t>(c);
  uint64_t eight;
  std::memset(&eight, code, sizeof eight);
  int32_t s = address;
  while (blockBeforeIs<256>(program, s, eight)) s -= 256;
  while (blockBeforeIs<64>(program, s, eight)) s -= 64;
  while (blockBeforeIs<8>(program, s, eight)) s -= 8;
  while (s > program.startAddress && readClass(program, s - 1) == code) --s;
  return s;
}

int32_t drawSpriteRow(Workspace& ws, int32_t address, bool multiColour) {
  Console& con = ws.console;
  const Pattern pattern = multiColour ? multiColorRow : bitRow;
  const int c = readClass(ws, address);
  for (int32_t i = 0; i < kSpriteRowBytes; ++i) {
    if (i > 0 && readClass(ws, address + i) != c) {
      con.writeLine(kPrematureEnd);
      return address + i;
    }
    const std::string bits = pattern(readByte(ws, address + i));
    if (i + 1 < kSpriteRowBytes) {
      con.write(bits + " ");
    } else {
      con.writeLine(bits);
    }
  }
  return address + kSpriteRowBytes;
}

int32_t drawCharacterRow(Workspace& ws, int32_t address, bool multiColour) {
  const Pattern pattern = multiColour ? multiColorRow : bitRow;
  ws.console.writeLine(pattern(readByte(ws, address)));
  return address + 1;
}

int32_t drawHexDumpRow(Workspace& ws, int32_t address) {
  Console& con = ws.console;
  const int32_t n = runLength(ws, address, kClassHexDump, kDumpRowBytes);
  for (int32_t i = 0; i < n; ++i) con.write(hex2(readByte(ws, address + i)) + " ");
  con.writeLine();
  return address + (n > 0 ? n : 1);
}

int32_t drawAsciiDumpRow(Workspace& ws, int32_t address) {
  Console& con = ws.console;
  const int32_t n = runLength(ws, address, kClassAsciiDump, kAsciiRowBytes);
  for (int32_t i = 0; i < n; ++i) {
    const int t = readByte(ws, address + i);
    // Screen codes 0 to 39 read best as the letters and signs from "@" on.
    if (t < 40) {
      con.setColor(kColourText);
      con.write(std::string(1, static_cast<char>(t + 64)));
    } else {
      con.setColor(kColourCharacter);
      con.write(std::string(1, static_cast<char>(t)));
    }
  }
  con.setColor(kColourText);
  con.writeLine();
  return address + (n > 0 ? n : 1);
}

int32_t drawWordDumpRow(Workspace& ws, int32_t address) {
  Console& con = ws.console;
  const int c = readClass(ws, address);
  int32_t p = address;
  while (p <= address + kDumpRowBytes - 1) {
    if (p > ws.program.endAddress || readClass(ws, p) != c) break;
    if (readClass(ws, p + 1) == c) {
      con.write(hex4(readWord(ws, p)) + " ");
      p += 2;
    } else {
      con.write(hex2(readByte(ws, p)));
      p += 1;
      break;
    }
  }
  con.writeLine();
  return p > address ? p : address + 1;
}

int32_t drawLongDumpRow(Workspace& ws, int32_t address) {
  Console& con = ws.console;
  const int32_t n = runLengthInProgram(ws, address, readClass(ws, address), kDumpRowBytes);
  int32_t i = 0;
  for (; i + 4 <= n; i += 4) {
    const int32_t low = readWord(ws, address + i);
    const int32_t high = readWord(ws, address + i + 2);
    con.write(hex4(high) + hex4(low) + " ");
  }
  for (; i < n; ++i) con.write(hex2(readByte(ws, address + i)) + " ");
  con.writeLine();
  return address + (n > 0 ? n : 1);
}

int32_t drawByteDumpRow(Workspace& ws, int32_t address) {
  Console& con = ws.console;
  const int32_t n = runLengthInProgram(ws, address, readClass(ws, address), kDumpRowBytes);
  for (int32_t i = 0; i < n; ++i) con.write(hex2(readByte(ws, address + i)) + " ");
  con.writeLine();
  return address + (n > 0 ? n : 1);
}

int32_t drawHiResRow(Workspace& ws, PageState& state, int32_t address) {
  Console& con = ws.console;
  const int c = readClass(ws, address);
  const Pattern pattern = c == kClassMultiHiRes ? multiColorRow : bitRow;
  const int32_t a = address;

  // Strips are counted from the start of the run.
  if (!state.stripSet) {
    int32_t s = classRunStart(ws.program, a, c);
    if (s + kCellBytes - 1 < a) s += kStripBytes * ((a - s) / kStripBytes);
    state.stripBase = s;
    state.stripSet = true;
  }

  // The same pixel row of the six cells, 8 bytes apart.
  for (int32_t k = 0; k <= kLastCellOffset; k += kCellBytes) {
    if (readClass(ws, a + k) != c) {
      if (c == kClassMultiHiRes) state.stripSet = false;
      break;
    }
    con.write(pattern(readByte(ws, a + k)) + " ");
  }

  int32_t p = a + 1;
  if (state.stripSet && p == state.stripBase + kCellBytes) {
    // The strip's eighth pixel row: cells 1 to 5 are shown, so the next
    // row starts with the next strip.
    const int32_t stripEnd = state.stripBase + kStripBytes;
    while (p < stripEnd && readClass(ws, p) == c) ++p;
    state.stripBase = p;
  }
  if (readClass(ws, p) != c) state.stripSet = false;
  con.writeLine();
  return p;
}

}  // namespace morva
