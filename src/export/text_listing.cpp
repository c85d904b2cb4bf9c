#include "export/text_listing.h"

#include <array>
#include <string_view>

#include "text/cp437.h"
#include "text/hex.h"
#include "export/listing_walk.h"

namespace morva {

namespace {

// The screen rows a row may take, as at the top of a page: a long BASIC
// line is cut where the listing rows end.
constexpr int kLastLine = 47;

// The UTF-8 of every code page 437 glyph, as the terminal shows it.
const std::array<std::string, 256>& glyphUtf8() {
  static const std::array<std::string, 256> table = [] {
    std::array<std::string, 256> t;
    for (int code = 0; code < 256; ++code) appendUtf8(t[static_cast<size_t>(code)], cp437ToUnicode(static_cast<uint8_t>(code)));
    return t;
  }();
  return table;
}

// Appends one screen row of glyphs as UTF-8 without its trailing blanks,
// and a line break.  Most rows are printable ASCII, one byte a glyph: they
// are copied as they are.
void appendLine(const char* glyphs, const std::array<std::string, 256>& utf8, std::string& out) {
  size_t last = kColumns;
  while (last > 0 && glyphs[last - 1] == ' ') --last;
  uint8_t outside = 0;
  for (size_t c = 0; c < last; ++c) outside |= static_cast<uint8_t>(static_cast<uint8_t>(glyphs[c] - 32) >= 127 - 32);
  if (outside == 0) {
    out.append(glyphs, last);
  } else {
    for (size_t c = 0; c < last; ++c) {
      const uint8_t glyph = static_cast<uint8_t>(glyphs[c]);
      if (glyph >= 32 && glyph < 127) {
        out += static_cast<char>(glyph);
      } else {
        out += utf8[glyph];
      }
    }
  }
  out += '\n';
}

}  // namespace

std::string regionLine(const Region& region) {
  return "Region " + hex4(region.first) + "-" + hex4(region.last) + " runs at " + hex4(region.runAddress) + ":\n";
}

std::string textListing(const Program& program) {
  const std::array<std::string, 256>& utf8 = glyphUtf8();
  std::string out;
  out.reserve(loadedLength(program) * 20);
  std::string screen;   // the row's screen rows, kColumns glyphs each
  std::string comment;  // the comment as the row shows it
  auto region = program.regions.begin();
  walkListing(program, RowText::kWhole, [&](const Row& row, bool separatorBefore) {
    if (separatorBefore) out += '\n';
    while (region != program.regions.end() && region->last < row.address) ++region;
    if (region != program.regions.end() && row.address >= region->first) {
      out += regionLine(*region);
      ++region;
    }
    screen.assign(kColumns, ' ');
    auto put = [&screen](int line, int column, std::string_view glyphs) {
      const size_t at = static_cast<size_t>(line) * kColumns + static_cast<size_t>(column - 1);
      if (screen.size() < at + glyphs.size()) screen.resize((static_cast<size_t>(line) + 1) * kColumns, ' ');
      glyphs.copy(screen.data() + at, glyphs.size());
    };
    putFrame(program, row.address, false, row.label, [&screen](size_t at, char glyph, int) { screen[at] = glyph; });
    const int lines = layoutRow(row, kLastLine, comment,
                                [&put](int line, int column, std::string_view glyphs, int) { put(line, column, glyphs); });
    screen.resize(static_cast<size_t>(lines) * kColumns, ' ');
    for (int line = 0; line < lines; ++line) appendLine(screen.data() + static_cast<size_t>(line) * kColumns, utf8, out);
  });
  return out;
}

}  // namespace morva
