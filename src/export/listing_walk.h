// One walk over the listing rows of the whole program, as drawPage draws
// them on a page without an end: every export format is built on it.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "core/workspace.h"

namespace morva {

// One listing row: the bytes it covers, its class, and where its text
// stands on the scratch screen it was drawn on (valid during the visit).
struct ListingRow {
  int32_t address = 0;           // the row's first byte
  int32_t next = 0;              // the address after the row (may lie past endAddress)
  int rowClass = 0;              // the class of the first byte
  bool separatorBefore = false;  // drawPage puts an empty row before it
  bool drawn = false;            // its text is on the screen
  const Console* screen = nullptr;
  int firstLine = 1;             // screen rows firstLine..lastLine hold the row
  int lastLine = 1;
};

// What a walk draws of each row.
enum class RowText {
  kWhole,       // every row as the page draws it, address and label column included
  kDataContent  // only what the row formats draw from column 23, and not for
                // Asm rows, whose ends are worked out without drawing
};

// The screen rows of a drawn row as UTF-8, trailing blanks removed, each
// followed by a line break.
void appendRowLines(const ListingRow& row, std::string& out);
// What the row format drew from column 23 on, continuation rows appended,
// as code page 437 text.
std::string rowContent(const ListingRow& row);

// Draws every row from startAddress up to the row that holds endAddress on
// a private copy of the workspace (the caller's screen stays as it is) and
// hands each to visit, in order.
void walkListing(const Program& program, RowText text, const std::function<void(const ListingRow&)>& visit);

}  // namespace morva
