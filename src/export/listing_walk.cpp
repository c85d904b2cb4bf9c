#include "export/listing_walk.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <vector>

#include "console/cp437.h"
#include "render/asm_row.h"
#include "render/page.h"
#include "trace/labels.h"

namespace morva {

namespace {

// Rows are drawn one under the other; the scratch screen is cleared before
// it could scroll.  A BASIC line always starts on a clear screen, where its
// row format has all listing rows for a long line, as at the top of a page.
constexpr int kLastStartRow = 40;

// The UTF-8 of every code page 437 glyph, as the terminal shows it.
const std::array<std::string, 256>& glyphUtf8() {
  static const std::array<std::string, 256> table = [] {
    std::array<std::string, 256> t;
    for (int code = 0; code < 256; ++code) appendUtf8(t[static_cast<size_t>(code)], cp437ToUnicode(static_cast<uint8_t>(code)));
    return t;
  }();
  return table;
}

// The columns of a screen row up to its last glyph that is not a blank.
// Most rows end in a long run of blanks: it is passed four cells at a time.
int usedColumns(const Cell* cells) {
  static_assert(sizeof(Cell) == 2 && kColumns % 4 == 0);
  constexpr std::array<uint8_t, 8> kGlyphBytes = {0xFF, 0, 0xFF, 0, 0xFF, 0, 0xFF, 0};
  constexpr std::array<uint8_t, 8> kBlankBytes = {' ', 0, ' ', 0, ' ', 0, ' ', 0};
  uint64_t glyphMask = 0;
  uint64_t blanks = 0;
  std::memcpy(&glyphMask, kGlyphBytes.data(), sizeof glyphMask);
  std::memcpy(&blanks, kBlankBytes.data(), sizeof blanks);
  int last = kColumns;
  while (last > 0) {
    uint64_t four = 0;
    std::memcpy(&four, cells + last - 4, sizeof four);
    if ((four & glyphMask) != blanks) break;
    last -= 4;
  }
  while (last > 0 && cells[last - 1].glyph == ' ') --last;
  return last;
}

}  // namespace

void appendRowLines(const ListingRow& row, std::string& out) {
  const std::array<std::string, 256>& utf8 = glyphUtf8();
  const Page& page = row.screen->page(row.screen->drawnPage());
  // A row of 80 glyphs is at most 80 * 4 bytes of UTF-8 and a line break.
  char line[kColumns * 4 + 1];
  for (int r = row.firstLine; r <= row.lastLine; ++r) {
    const Cell* cells = &cellAt(page, r, 1);
    const int last = usedColumns(cells);
    // Most rows are printable ASCII, one byte a glyph: copied as they are.
    // The whole row is copied and checked (blanks after last are plain), as
    // a loop of fixed length is the faster one.
    uint8_t outside = 0;
    for (int c = 0; c < kColumns; ++c) {
      const uint8_t glyph = cells[c].glyph;
      line[c] = static_cast<char>(glyph);
      outside |= static_cast<uint8_t>(static_cast<uint8_t>(glyph - 32) >= 127 - 32);
    }
    const bool plain = outside == 0;
    char* put = line + last;
    if (!plain) {
      put = line;
      for (int c = 0; c < last; ++c) {
        const uint8_t glyph = cells[c].glyph;
        if (glyph >= 32 && glyph < 127) {
          *put++ = static_cast<char>(glyph);
        } else {
          const std::string& bytes = utf8[glyph];
          for (const char b : bytes) *put++ = b;
        }
      }
    }
    *put++ = '\n';
    out.append(line, static_cast<size_t>(put - line));
  }
}

std::string rowContent(const ListingRow& row) {
  std::string content;
  for (int r = row.firstLine; r <= row.lastLine; ++r) {
    std::string line = row.screen->trimmedRow(row.screen->drawnPage(), r);
    if (r == row.firstLine) line = line.size() >= kRowContentColumn ? line.substr(kRowContentColumn - 1) : "";
    content += line;
  }
  return content;
}

void walkListing(const Program& program, RowText text, const std::function<void(const ListingRow&)>& visit) {
  if (program.endAddress < program.startAddress) return;
  auto scratch = std::make_unique<Workspace>();  // no backend: nothing reaches the terminal
  scratch->program = program;
  Console& con = scratch->console;
  con.clearScreen();
  const bool whole = text == RowText::kWhole;
  // The label of every address, looked up once.
  const std::vector<int16_t> labelAt = whole ? labelIndexByAddress(program.labels) : std::vector<int16_t>();

  PageState state;
  state.address = program.startAddress;
  state.prevClass = readClass(program, program.startAddress);
  ListingRow row;
  row.screen = &con;
  Row content;

  while (state.address <= program.endAddress) {
    const int32_t a = state.address;
    const int rowClass = readClass(program, a);
    row.address = a;
    row.rowClass = rowClass;
    row.separatorBefore = rowClass != state.prevClass || state.flowBreak;
    state.prevClass = rowClass;
    state.flowBreak = false;
    state.rowAddress = a;

    row.drawn = whole || rowClass != kClassAsm;
    if (!row.drawn) {
      state.address = asmRowEnd(program, a, state.flowBreak);
      row.next = state.address;
      visit(row);
      continue;
    }
    if (con.cursorRow() > kLastStartRow || (rowClass == kClassBasic && con.cursorRow() > 1)) {
      con.clearScreen();
    }
    row.firstLine = con.cursorRow();
    makeRow(program, state.strip, a, content);
    if (whole) {
      writeRowStart(*scratch, a, false, labelAt[wrapAddress(a)]);
    } else {
      con.tabTo(kRowContentColumn);
    }
    paintRow(con, content);
    state.flowBreak = content.flowBreak;
    state.address = content.next;
    row.next = state.address;
    row.lastLine = con.cursorColumn() == 1 ? con.cursorRow() - 1 : con.cursorRow();
    if (row.lastLine < row.firstLine) row.lastLine = row.firstLine;
    visit(row);
  }
}

}  // namespace morva
