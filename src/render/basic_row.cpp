#include "render/basic_row.h"

#include <string>

#include "text/hex.h"

namespace morva {

namespace {

constexpr uint8_t kPiGlyph = 227;  // code page 437 pi, for the C64's pi token $FF

// A line that ends before this column on its second screen row counts as
// a row of its own.
constexpr int kSecondRowColumn = 24;

}  // namespace

void basicRow(const Program& program, int32_t address, Row& row) {
  SpanText& text = row.text;
  const int32_t a = address;

  // Header cut short after its first byte.
  if (readClass(program, a + 1) != kClassBasic) {
    addItem(text, hex2(readByte(program, a)), kColourText);
    addItem(text, " <Premature end>", kColourBasic);
    row.next = a + 1;
    return;
  }

  const int32_t link = readWord(program, a);
  addItem(text, "(", kColourBasic);
  addItem(text, hex4(link), kColourText);
  addItem(text, ")", kColourBasic);
  row.linkSpans = text.spans.size();
  if (link == 0) {
    addItem(text, "<End of BASIC program>", kColourBasic);
    row.next = a + 2;
    return;
  }

  addItem(text, std::to_string(readWord(program, a + 2)), kColourText);
  addItem(text, " ", kColourText);

  // The text: the first byte always, then on while the next byte is not
  // the line's 0, is BASIC and lies inside the program.
  const int32_t first = a + 4;
  int32_t last = first;
  while (readByte(program, last + 1) != 0 && readClass(program, last + 1) == kClassBasic &&
         last + 1 <= program.endAddress) {
    ++last;
  }

  for (int32_t p = first; p <= last; ++p) {
    const int t = readByte(program, p);
    if (t == 255) {
      addFlowing(text, static_cast<char>(kPiGlyph), kColourBasic);
    } else if (t >= 128 && t <= 128 + kBasicTokenCount - 1) {
      addItem(text, BasicTokenTable[static_cast<size_t>(t - 128)], kColourKeyword);
    } else if (t < 32) {
      char digits[2];
      putHex2(digits, t);
      addFlowing(text, '{', kColourBasic);
      addItem(text, std::string_view(digits, sizeof digits), kColourBasic);
      addFlowing(text, '}', kColourBasic);
    } else {
      addFlowing(text, static_cast<char>(t), kColourBasic);
    }
  }

  // The line ran onto a second screen row.
  if (text.glyphs.size() >= static_cast<size_t>(kColumns - kRowContentColumn + 1)) {
    const RowPosition end = layoutSpans(text, kUnlimitedLines, [](int, int, std::string_view, int) {});
    if (end.column < kSecondRowColumn) row.extraRows = 1;
  }

  const int32_t after = last + 1;
  if (readClass(program, after) != kClassBasic) {
    addItem(text, " <Premature end>", kColourBasic);
    row.next = after;
    return;
  }
  row.next = after + 1;
}

}  // namespace morva
