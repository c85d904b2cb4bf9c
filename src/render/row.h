// One listing row as a value: what a row format makes of the program's
// bytes at an address, what drawPage paints and what the exporters format.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "console/colours.h"
#include "console/console.h"
#include "text/hex.h"
#include "core/program.h"
#include "render/row_comment.h"

namespace morva {

// The column where a row's content begins, after the address (columns 1
// to 4), ": " and the label's name (columns 7 to 22).
constexpr int kRowContentColumn = 23;
constexpr int kFrameColumns = kRowContentColumn - 1;

// A piece of text in one colour: glyphs[end of the span before .. end).
struct Span {
  uint32_t end = 0;
  uint8_t colour = kColourText;  // a role of console/colours.h
  // Its glyphs stand each alone, as one-glyph items do: the span runs on
  // to the next screen row at any glyph.
  bool flows = false;
};

// Text in colours, code page 437.  The screen writes each span as one
// piece: one that does not fit into the rest of a screen row moves to the
// next row whole (what lets a BASIC line wrap between its items), unless
// it flows.
struct SpanText {
  std::vector<char> glyphs;
  std::vector<Span> spans;
};

// All the glyphs, span after span.
inline std::string_view glyphText(const SpanText& text) {
  return std::string_view(text.glyphs.data(), text.glyphs.size());
}

// Appends the glyphs of a span, which are few: one by one is faster than
// a copy of their run.
inline void appendGlyphs(SpanText& text, std::string_view glyphs) {
  for (const char glyph : glyphs) text.glyphs.push_back(glyph);
}
// Appends glyphs in `colour`, as a span of their own or (join) to the span
// before when it has that colour and flows the same way.
inline void appendSpan(SpanText& text, std::string_view glyphs, int colour, bool flows, bool join) {
  if (glyphs.empty()) return;
  appendGlyphs(text, glyphs);
  const auto end = static_cast<uint32_t>(text.glyphs.size());
  if (join && !text.spans.empty() && text.spans.back().colour == colour && text.spans.back().flows == flows) {
    text.spans.back().end = end;
    return;
  }
  text.spans.push_back(Span{end, static_cast<uint8_t>(colour), flows});
}

// A span of its own, moved whole to the next screen row when it does not fit.
inline void addItem(SpanText& text, std::string_view glyphs, int colour) {
  appendSpan(text, glyphs, colour, false, false);
}
// One glyph that stands alone: joins the span before when that flows in
// the same colour.
inline void addFlowing(SpanText& text, char glyph, int colour) {
  appendSpan(text, std::string_view(&glyph, 1), colour, true, true);
}
// Text of a row that never wraps: joins the span before when that has the
// same colour.
inline void addSpan(SpanText& text, std::string_view glyphs, int colour) {
  appendSpan(text, glyphs, colour, false, true);
}
// The glyphs of span i.
inline std::string_view spanGlyphs(const SpanText& text, size_t i) {
  const uint32_t begin = i == 0 ? 0 : text.spans[i - 1].end;
  return glyphText(text).substr(begin, text.spans[i].end - begin);
}
void clearText(SpanText& text);

struct Row {
  int32_t address = 0;   // the row's first byte
  int32_t next = 0;      // the address after the row (may lie past endAddress)
  int rowClass = 0;      // the class of the first byte, which chose the format
  int32_t label = -1;    // the record of the label at address, -1 for none
  bool flowBreak = false;  // after rts, rti and jmp: an empty row follows
  // Screen rows the page counts beyond the first: a BASIC line that ran
  // onto a second screen row and ended there before column 24 counts as two.
  int extraRows = 0;
  // BASIC: the first spans show the link "(hhhh)", which says nothing the
  // bytes do not say.
  size_t linkSpans = 0;
  SpanText text;  // the content, from column 23 on
  const std::string* comment = nullptr;  // the user's comment shown at the row's end (UTF-8)
};

// Where the state of a hi-res strip goes from one row to the next: the
// strips of a bitmap are counted from the first byte of its class run.
struct HiResStrip {
  bool set = false;  // base holds the strip being listed
  int32_t base = 0;  // its first address
};

// The frame of a row, each glyph handed to put(column - 1, glyph, colour):
// the address (colour 15 when highlighted, else 7; inside a region that
// runs elsewhere the run address), ": " and the name of
// the label (label: its record, -1 for none).  The columns after it up to
// the content stay blank.
template <typename Put>
void putFrame(const Program& program, int32_t address, bool highlighted, int32_t label, Put&& put) {
  char digits[4];
  putHex4(digits, program.regions.empty() ? address : runAddressOf(program, address));
  const int addressColour = highlighted ? kColourSelected : kColourText;
  for (size_t i = 0; i < sizeof digits; ++i) put(i, digits[i], addressColour);
  put(4, ':', kColourText);
  put(5, ' ', kColourText);
  if (label < 0 || label >= kLabelRecords) return;
  size_t at = 6;
  for (const char glyph : trimmedNameView(program.labels.records[static_cast<size_t>(label)])) {
    put(at++, glyph, kColourLabel);
  }
}

// The row at `address`, made by the format of its class.  row.label is
// left for the caller, who knows how it looks labels up.
void makeRow(const Program& program, HiResStrip& strip, int32_t address, Row& row);

// A place on the screen relative to a row's first screen row (line 0).
struct RowPosition {
  int line = 0;
  int column = kRowContentColumn;
};

// A lastLine for a layout that nothing cuts short.
constexpr int kUnlimitedLines = 1 << 30;

// Lays the spans out from column 23 of line 0 as the screen writes them,
// handing each piece that lands on one screen row to piece(line, column,
// glyphs, colour).  A span that would reach below `lastLine` is left out,
// and so is everything after it.  Returns where the cursor stands after
// the last piece.
template <typename Piece>
RowPosition layoutSpans(const SpanText& text, int lastLine, Piece&& piece) {
  RowPosition at;
  bool clipped = false;
  for (size_t i = 0; i < text.spans.size() && !clipped; ++i) {
    std::string_view glyphs = spanGlyphs(text, i);
    if (glyphs.empty()) continue;
    const int length = static_cast<int>(glyphs.size());
    const bool flows = text.spans[i].flows;
    const bool sameLine = flows || at.column == 1 || at.column + length - 1 <= kColumns;
    const int firstLine = sameLine ? at.line : at.line + 1;
    if (!flows && firstLine + (length - 1) / kColumns > lastLine) {
      clipped = true;
      break;
    }
    if (!sameLine) at = RowPosition{at.line + 1, 1};
    while (!glyphs.empty()) {
      if (at.line > lastLine) {  // a flowing span reached below the last line
        clipped = true;
        break;
      }
      const size_t room = static_cast<size_t>(kColumns - at.column + 1);
      const std::string_view part = glyphs.substr(0, room);
      piece(at.line, at.column, part, text.spans[i].colour);
      glyphs.remove_prefix(part.size());
      at.column += static_cast<int>(part.size());
      if (at.column > kColumns) at = RowPosition{at.line + 1, 1};
    }
  }
  return at;
}

// Lays the whole row out from column 23 of its first screen row: the
// content and the comment (none of them below `lastLine`), and the end of the
// row.  Returns the screen rows it takes: the cursor stands on column 1 of
// the row below them afterwards.
template <typename Piece>
int layoutRow(const Row& row, int lastLine, std::string& commentBuffer, Piece&& piece) {
  const RowPosition at = layoutSpans(row.text, lastLine, piece);
  int commentColumn = 0;
  // After a text that filled column 80 the comment stands on the empty row
  // below it, which the last line may leave out.
  if (row.comment != nullptr && at.line <= lastLine &&
      placeComment(*row.comment, at.column, commentColumn, commentBuffer)) {
    piece(at.line, commentColumn, std::string_view(commentBuffer), kColourComment);
  }
  // The row ends with a line break; a comment up to column 80 has made it
  // already.
  return at.line + 1;
}

}  // namespace morva
