#include "render/data_rows.h"

#include <cstring>

#include "text/hex.h"
#include "core/petscii_text.h"

namespace morva {

namespace {

constexpr char kPrematureEnd[] = "<Premature end>";

using Pattern = std::string (*)(int);

// Number of bytes from `address` on, at most `limit`, that have class c.
int32_t runLength(const Program& program, int32_t address, int c, int32_t limit) {
  int32_t n = 0;
  while (n < limit && readClass(program, address + n) == c) ++n;
  return n;
}

// As runLength, and never past endAddress.
int32_t runLengthInProgram(const Program& program, int32_t address, int c, int32_t limit) {
  int32_t n = 0;
  while (n < limit && address + n <= program.endAddress && readClass(program, address + n) == c) ++n;
  return n;
}

// The text of a dump row as it is put together: at most 16 bytes of
// "hh ", the widest of the dumps.
struct DumpText {
  char glyphs[kDumpRowBytes * 3];
  size_t size = 0;
};
void putByte(DumpText& text, int value) {
  putHex2(text.glyphs + text.size, value);
  text.size += 2;
}
void putBlank(DumpText& text) { text.glyphs[text.size++] = ' '; }
void putWord(DumpText& text, int32_t value) {
  putHex4(text.glyphs + text.size, value);
  text.size += 4;
}
// n bytes from `from` on, each as "hh ".
void putBytes(DumpText& text, const Program& program, int32_t from, int32_t n) {
  for (int32_t i = 0; i < n; ++i) {
    putByte(text, readByte(program, from + i));
    putBlank(text);
  }
}
void addDump(Row& row, const DumpText& text) {
  addSpan(row.text, std::string_view(text.glyphs, text.size), kColourText);
}

}  // namespace

std::string bitRow(int b) {
  std::string out(8, '.');
  for (int i = 0; i < 8; ++i) {
    if (b & (0x80 >> i)) out[static_cast<size_t>(i)] = static_cast<char>(kGlyphFull);
  }
  return out;
}

std::string multiColourRow(int b) {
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

void spriteRow(const Program& program, int32_t address, bool multiColour, Row& row) {
  const Pattern pattern = multiColour ? multiColourRow : bitRow;
  const int c = readClass(program, address);
  for (int32_t i = 0; i < kSpriteRowBytes; ++i) {
    if (i > 0 && readClass(program, address + i) != c) {
      addSpan(row.text, kPrematureEnd, kColourText);
      row.next = address + i;
      return;
    }
    addSpan(row.text, pattern(readByte(program, address + i)), kColourText);
    if (i + 1 < kSpriteRowBytes) addSpan(row.text, " ", kColourText);
  }
  row.next = address + kSpriteRowBytes;
}

void characterRow(const Program& program, int32_t address, bool multiColour, Row& row) {
  const Pattern pattern = multiColour ? multiColourRow : bitRow;
  addSpan(row.text, pattern(readByte(program, address)), kColourText);
  row.next = address + 1;
}

void hexDumpRow(const Program& program, int32_t address, Row& row) {
  const int32_t n = runLength(program, address, kClassHexDump, kDumpRowBytes);
  DumpText text;
  putBytes(text, program, address, n);
  addDump(row, text);
  row.next = address + (n > 0 ? n : 1);
}

void asciiDumpRow(const Program& program, int32_t address, Row& row) {
  const int32_t n = runLength(program, address, kClassAsciiDump, kAsciiRowBytes);
  for (int32_t i = 0; i < n; ++i) {
    const uint8_t t = readByte(program, address + i);
    // PETSCII text as the C64 prints it; the control codes 0 to 31 read
    // best as the screen codes' letters and signs from "@" on; every other
    // byte as its own glyph.
    const uint8_t text = petsciiTextGlyph(t);
    const char glyph = static_cast<char>(text != 0 ? text : t < 32 ? t + 64 : t);
    addSpan(row.text, std::string_view(&glyph, 1), text == 0 && t < 32 ? kColourText : kColourCharacter);
  }
  row.next = address + (n > 0 ? n : 1);
}

void wordDumpRow(const Program& program, int32_t address, Row& row) {
  const int c = readClass(program, address);
  DumpText text;
  int32_t p = address;
  while (p <= address + kDumpRowBytes - 1) {
    if (p > program.endAddress || readClass(program, p) != c) break;
    if (readClass(program, p + 1) == c) {
      putWord(text, readWord(program, p));
      putBlank(text);
      p += 2;
    } else {
      putByte(text, readByte(program, p));
      p += 1;
      break;
    }
  }
  addDump(row, text);
  row.next = p > address ? p : address + 1;
}

void longDumpRow(const Program& program, int32_t address, Row& row) {
  const int32_t n = runLengthInProgram(program, address, readClass(program, address), kDumpRowBytes);
  DumpText text;
  int32_t i = 0;
  for (; i + 4 <= n; i += 4) {
    putWord(text, readWord(program, address + i + 2));
    putWord(text, readWord(program, address + i));
    putBlank(text);
  }
  putBytes(text, program, address + i, n - i);
  addDump(row, text);
  row.next = address + (n > 0 ? n : 1);
}

void byteDumpRow(const Program& program, int32_t address, Row& row) {
  const int32_t n = runLengthInProgram(program, address, readClass(program, address), kDumpRowBytes);
  DumpText text;
  putBytes(text, program, address, n);
  addDump(row, text);
  row.next = address + (n > 0 ? n : 1);
}

void hiResRow(const Program& program, HiResStrip& strip, int32_t address, Row& row) {
  const int c = readClass(program, address);
  const Pattern pattern = c == kClassMultiHiRes ? multiColourRow : bitRow;
  const int32_t a = address;

  // Strips are counted from the start of the run.
  if (!strip.set) {
    int32_t s = classRunStart(program, a, c);
    if (s + kCellBytes - 1 < a) s += kStripBytes * ((a - s) / kStripBytes);
    strip.base = s;
    strip.set = true;
  }

  // The same pixel row of the six cells, 8 bytes apart.
  for (int32_t k = 0; k <= kLastCellOffset; k += kCellBytes) {
    if (readClass(program, a + k) != c) {
      if (c == kClassMultiHiRes) strip.set = false;
      break;
    }
    addSpan(row.text, pattern(readByte(program, a + k)), kColourText);
    addSpan(row.text, " ", kColourText);
  }

  int32_t p = a + 1;
  if (strip.set && p == strip.base + kCellBytes) {
    // The strip's eighth pixel row: cells 1 to 5 are shown, so the next
    // row starts with the next strip.
    const int32_t stripEnd = strip.base + kStripBytes;
    while (p < stripEnd && readClass(program, p) == c) ++p;
    strip.base = p;
  }
  if (readClass(program, p) != c) strip.set = false;
  row.next = p;
}

}  // namespace morva
