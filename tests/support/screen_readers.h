// Reading what a test's console shows: rows as text, cells as colour digits.
#pragma once

#include <string>

#include "console/console.h"
#include "text/hex.h"

namespace morva {

// A row of any page (a frame the scripted backend kept, say), without its
// trailing blanks.
inline std::string pageRow(const Page& page, int row) {
  std::string text;
  for (int c = 1; c <= kColumns; ++c) text += static_cast<char>(cellAt(page, row, c).glyph);
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

// A row of the page being drawn, without its trailing blanks.
inline std::string drawnRow(const Console& con, int row) { return con.trimmedRow(con.drawnPage(), row); }

// A row of the page on screen, without its trailing blanks.
inline std::string shownRow(const Console& con, int row) { return con.trimmedRow(con.shownPage(), row); }

// One hex digit per cell: the colours of `count` cells of a row from
// `column` on (never past column 80).
inline std::string colourDigits(const Page& page, int row, int column, int count) {
  std::string out;
  for (int c = column; c < column + count && c <= kColumns; ++c) out += hexDigit(cellAt(page, row, c).colour);
  return out;
}

}  // namespace morva
