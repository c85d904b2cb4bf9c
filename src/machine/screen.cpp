#include "machine/screen.h"

#include <array>

namespace morva {
namespace {

// Where the KERNAL keeps the editor's state.
constexpr uint16_t kLine = 0xD1;        // and $D2: the cursor row's screen address
constexpr uint16_t kColumn = 0xD3;
constexpr uint16_t kQuote = 0xD4;       // quote mode on when not 0
constexpr uint16_t kLineLength = 0xD5;  // the last column of the line
constexpr uint16_t kRow = 0xD6;
constexpr uint16_t kLastChar = 0xD7;
constexpr uint16_t kInserts = 0xD8;     // blanks INST made that typing fills
constexpr uint16_t kLinks = 0xD9;       // to $F2: the screen line link table
constexpr uint16_t kColourLine = 0xF3;  // and $F4: the cursor row's colour RAM address
constexpr uint16_t kReverse = 0xC7;
constexpr uint16_t kColour = 0x0286;
constexpr uint16_t kScreenPage = 0x0288;
constexpr uint16_t kCaseLock = 0x0291;   // $80: the keyboard may not switch the case
constexpr uint8_t kLowerCaseBit = 0x02;  // of $D018
constexpr uint16_t kColourRam = 0xD800;
constexpr unsigned kLastRow = kScreenRows - 1;
constexpr unsigned kLastColumn = kScreenColumns - 1;
constexpr uint8_t kSpace = 0x20;

// A code range and what to add to a code in it.
struct CodeRange {
  uint8_t first;
  uint8_t last;
  int add;
};

constexpr CodeRange kScreenCodes[] = {
    {0x00, 0x1F, 0x80},  {0x20, 0x3F, 0x00},  {0x40, 0x5F, -0x40}, {0x60, 0x7F, -0x20},
    {0x80, 0x9F, 0x40},  {0xA0, 0xBF, -0x40}, {0xC0, 0xFE, -0x80}, {0xFF, 0xFF, 0x5E - 0xFF},
};

// Screen codes $00-$7F as readable ASCII (a reversed code as the same):
// $00-$1F are the characters of $40-$5F in ASCII, $20-$3F themselves.
constexpr std::array<char, 128> kReadableChars = [] {
  std::array<char, 128> chars{};
  for (unsigned code = 0; code < 0x20; ++code) chars[code] = static_cast<char>(code + 0x40);
  for (unsigned code = 0x20; code < 0x40; ++code) chars[code] = static_cast<char>(code);
  for (unsigned code = 0x40; code < 0x80; ++code) chars[code] = '#';
  chars[0x60] = ' ';  // shift-space
  return chars;
}();

// The lower case set: the letters of the upper case set in lower case, and
// capitals where the upper case set has its graphics.
constexpr std::array<char, 128> kReadableLowerCaseChars = [] {
  std::array<char, 128> chars = kReadableChars;
  for (unsigned code = 0x01; code <= 0x1A; ++code) chars[code] = static_cast<char>('a' + code - 1);
  for (unsigned code = 0x41; code <= 0x5A; ++code) chars[code] = static_cast<char>('A' + code - 0x41);
  return chars;
}();

uint16_t screenBase(const uint8_t* ram) { return static_cast<uint16_t>(ram[kScreenPage] << 8); }

uint8_t* screenCell(const ScreenMemory& screen, unsigned row, unsigned column) {
  return &screen.ram[static_cast<uint16_t>(screenBase(screen.ram) + row * kScreenColumns + column)];
}

uint8_t* colourCell(const ScreenMemory& screen, unsigned row, unsigned column) {
  return &screen.colour[(row * kScreenColumns + column) & 0x3FF];
}

void putCell(const ScreenMemory& screen, unsigned row, unsigned column, uint8_t code, uint8_t colour) {
  *screenCell(screen, row, column) = code;
  *colourCell(screen, row, column) = colour & 0x0F;
}

void copyCell(const ScreenMemory& screen, unsigned toRow, unsigned toColumn, unsigned fromRow, unsigned fromColumn) {
  putCell(screen, toRow, toColumn, *screenCell(screen, fromRow, fromColumn), *colourCell(screen, fromRow, fromColumn));
}

void clearRow(const ScreenMemory& screen, unsigned row) {
  for (unsigned column = 0; column < kScreenColumns; ++column) putCell(screen, row, column, kSpace, screen.background);
}

void scrollUp(const ScreenMemory& screen) {
  for (unsigned row = 0; row < kLastRow; ++row) {
    for (unsigned column = 0; column < kScreenColumns; ++column) copyCell(screen, row, column, row + 1, column);
  }
  clearRow(screen, kLastRow);
}

uint8_t currentColour(const ScreenMemory& screen) { return screen.ram[kColour] & 0x0F; }

void setCursor(uint8_t* ram, unsigned row, unsigned column) {
  ram[kRow] = static_cast<uint8_t>(row);
  ram[kColumn] = static_cast<uint8_t>(column);
  ram[kLineLength] = kLastColumn;
  const uint16_t line = static_cast<uint16_t>(screenBase(ram) + row * kScreenColumns);
  const uint16_t colourLine = static_cast<uint16_t>(kColourRam + row * kScreenColumns);
  ram[kLine] = static_cast<uint8_t>(line & 0xFF);
  ram[kLine + 1] = static_cast<uint8_t>(line >> 8);
  ram[kColourLine] = static_cast<uint8_t>(colourLine & 0xFF);
  ram[kColourLine + 1] = static_cast<uint8_t>(colourLine >> 8);
}

Cursor cursorOn(const uint8_t* ram) {
  unsigned row = ram[kRow] + ram[kColumn] / kScreenColumns;
  if (row > kLastRow) row = kLastRow;
  return {static_cast<uint8_t>(row), static_cast<uint8_t>(ram[kColumn] % kScreenColumns)};
}

// The cursor to the start of the next row, scrolling at the bottom.
void nextRow(const ScreenMemory& screen, unsigned row) {
  if (row >= kLastRow) {
    scrollUp(screen);
    row = kLastRow - 1;
  }
  setCursor(screen.ram, row + 1, 0);
}

// A screen code at the cursor, which moves on.
void putAtCursor(const ScreenMemory& screen, uint8_t code) {
  const Cursor at = cursorOn(screen.ram);
  putCell(screen, at.row, at.column, code, currentColour(screen));
  if (screen.ram[kInserts] != 0) --screen.ram[kInserts];
  if (at.column == kLastColumn) {
    nextRow(screen, at.row);
  } else {
    setCursor(screen.ram, at.row, at.column + 1u);
  }
}

void newLine(const ScreenMemory& screen) {
  screen.ram[kQuote] = 0;
  screen.ram[kReverse] = 0;
  screen.ram[kInserts] = 0;
  nextRow(screen, cursorOn(screen.ram).row);
}

void cursorDown(const ScreenMemory& screen) {
  const Cursor at = cursorOn(screen.ram);
  if (at.row == kLastRow) {
    scrollUp(screen);
  } else {
    setCursor(screen.ram, at.row + 1u, at.column);
  }
}

void cursorUp(const ScreenMemory& screen) {
  const Cursor at = cursorOn(screen.ram);
  if (at.row > 0) setCursor(screen.ram, at.row - 1u, at.column);
}

void cursorRight(const ScreenMemory& screen) {
  const Cursor at = cursorOn(screen.ram);
  if (at.column == kLastColumn) {
    nextRow(screen, at.row);
  } else {
    setCursor(screen.ram, at.row, at.column + 1u);
  }
}

void cursorLeft(const ScreenMemory& screen) {
  const Cursor at = cursorOn(screen.ram);
  if (at.column > 0) {
    setCursor(screen.ram, at.row, at.column - 1u);
  } else if (at.row > 0) {
    setCursor(screen.ram, at.row - 1u, kLastColumn);
  }
}

void home(const ScreenMemory& screen) { setCursor(screen.ram, 0, 0); }

void reverseOn(const ScreenMemory& screen) { screen.ram[kReverse] = 0x12; }
void reverseOff(const ScreenMemory& screen) { screen.ram[kReverse] = 0; }

// DEL: the rest of the row moves left over the character before the
// cursor; at a row's start it takes the last character of the row above.
void deleteChar(const ScreenMemory& screen) {
  const Cursor at = cursorOn(screen.ram);
  if (at.column == 0) {
    if (at.row == 0) return;
    setCursor(screen.ram, at.row - 1u, kLastColumn);
    putCell(screen, at.row - 1u, kLastColumn, kSpace, currentColour(screen));
    return;
  }
  for (unsigned column = at.column; column < kScreenColumns; ++column) {
    copyCell(screen, at.row, column - 1, at.row, column);
  }
  putCell(screen, at.row, kLastColumn, kSpace, currentColour(screen));
  setCursor(screen.ram, at.row, at.column - 1u);
}

// INST: a blank at the cursor, the rest of the row moved right, when the
// row's last character is a blank to lose.
void insertChar(const ScreenMemory& screen) {
  const Cursor at = cursorOn(screen.ram);
  if (*screenCell(screen, at.row, kLastColumn) != kSpace) return;
  for (unsigned column = kLastColumn; column > at.column; --column) {
    copyCell(screen, at.row, column, at.row, column - 1);
  }
  putCell(screen, at.row, at.column, kSpace, currentColour(screen));
  ++screen.ram[kInserts];
}

void clear(const ScreenMemory& screen) { clearScreen(screen); }

void lowerCaseSet(const ScreenMemory& screen) { *screen.pointers |= kLowerCaseBit; }
void upperCaseSet(const ScreenMemory& screen) { *screen.pointers &= static_cast<uint8_t>(~kLowerCaseBit); }
void lockCase(const ScreenMemory& screen) { screen.ram[kCaseLock] = 0x80; }
void freeCase(const ScreenMemory& screen) { screen.ram[kCaseLock] = 0x00; }

// The controls the editor carries out, and whether they still do so in
// quote mode (the others print as reversed characters there, and all but
// RETURN do while inserts are pending).
struct Control {
  uint8_t petscii;
  void (*run)(const ScreenMemory&);
  bool inQuotes;
};

constexpr Control kControls[] = {
    {0x0D, newLine, true},       {0x8D, newLine, true},     {0x14, deleteChar, true}, {0x94, insertChar, true},
    {0x11, cursorDown, false},   {0x91, cursorUp, false},   {0x1D, cursorRight, false},
    {0x9D, cursorLeft, false},   {0x13, home, false},       {0x93, clear, false},
    {0x12, reverseOn, false},    {0x92, reverseOff, false},
    {0x0E, lowerCaseSet, false}, {0x8E, upperCaseSet, false}, {0x08, lockCase, false},
    {0x09, freeCase, false},
};

struct ColourCode {
  uint8_t petscii;
  uint8_t colour;
};

constexpr ColourCode kColourCodes[] = {
    {0x90, 0},  {0x05, 1},  {0x1C, 2},  {0x9F, 3},  {0x9C, 4},  {0x1E, 5},  {0x1F, 6},  {0x9E, 7},
    {0x81, 8},  {0x95, 9},  {0x96, 10}, {0x97, 11}, {0x98, 12}, {0x99, 13}, {0x9A, 14}, {0x9B, 15},
};

bool isControl(uint8_t petscii) { return (petscii & 0x7F) < 0x20; }

void control(const ScreenMemory& screen, uint8_t petscii) {
  const bool quoted = screen.ram[kQuote] != 0;
  const bool inserting = screen.ram[kInserts] != 0;
  const bool isReturn = (petscii & 0x7F) == 0x0D;
  for (const Control& c : kControls) {
    if (c.petscii != petscii) continue;
    if (isReturn || (!inserting && (!quoted || c.inQuotes))) {
      c.run(screen);
      return;
    }
  }
  if (quoted || inserting) {
    putAtCursor(screen, screenCode(petscii));
    return;
  }
  for (const ColourCode& code : kColourCodes) {
    if (code.petscii == petscii) screen.ram[kColour] = code.colour;
  }
}

}  // namespace

uint8_t screenCode(uint8_t petscii) {
  for (const CodeRange& range : kScreenCodes) {
    if (petscii >= range.first && petscii <= range.last) return static_cast<uint8_t>(petscii + range.add);
  }
  return petscii;
}

void printChar(const ScreenMemory& screen, uint8_t petscii) {
  screen.ram[kLastChar] = petscii;
  if (isControl(petscii)) {
    control(screen, petscii);
    return;
  }
  if (petscii == '"') screen.ram[kQuote] ^= 1;
  const uint8_t reverse = screen.ram[kReverse] != 0 ? 0x80 : 0x00;
  putAtCursor(screen, static_cast<uint8_t>(screenCode(petscii) | reverse));
}

void clearScreen(const ScreenMemory& screen) {
  uint16_t line = screenBase(screen.ram);
  for (unsigned row = 0; row <= kScreenRows; ++row) {
    screen.ram[kLinks + row] = static_cast<uint8_t>(0x80 | (line >> 8));
    line = static_cast<uint16_t>(line + kScreenColumns);
  }
  for (unsigned row = 0; row < kScreenRows; ++row) clearRow(screen, row);
  setCursor(screen.ram, 0, 0);
}

Cursor readCursor(const uint8_t* ram) { return {ram[kRow], ram[kColumn]}; }

void plot(uint8_t* ram, Cursor cursor) {
  ram[kRow] = cursor.row;
  ram[kColumn] = cursor.column;
  const Cursor at = cursorOn(ram);
  setCursor(ram, at.row, at.column);
}

std::vector<std::string> screenRows(const uint8_t* ram) { return screenRowsAt(ram, screenBase(ram)); }

std::vector<std::string> screenRowsAt(const uint8_t* ram, uint16_t address, CharacterSet set) {
  const std::array<char, 128>& readable = set == CharacterSet::kLowerCase ? kReadableLowerCaseChars : kReadableChars;
  std::vector<std::string> rows(kScreenRows, std::string(kScreenColumns, ' '));
  for (unsigned row = 0; row < kScreenRows; ++row) {
    for (unsigned column = 0; column < kScreenColumns; ++column) {
      const uint8_t code = ram[static_cast<uint16_t>(address + row * kScreenColumns + column)];
      rows[row][column] = readable[code & 0x7F];
    }
  }
  return rows;
}

}  // namespace morva
