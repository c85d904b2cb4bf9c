// The KERNAL's screen editor, as functions on the machine's RAM and colour
// RAM: what CHROUT does with a character sent to the screen, the clear at
// $E544, PLOT, and the text screen read back as plain characters.
//
// The editor's state stays where the KERNAL keeps it, so that a program
// that reads or sets it sees the same: cursor column $D3 and row $D6, the
// line's address $D1/$D2 and its colour RAM $F3/$F4, the colour $0286,
// reverse $C7, quote mode $D4, inserts pending $D8, the last character
// $D7, the screen's page $0288.  Every row is a line of its own: the
// screen line links that join two rows into one line of 80 are not kept,
// so printing past column 39 goes on at the start of the next row.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace morva {

struct ScreenMemory {
  uint8_t* ram;        // 64 KiB
  uint8_t* colour;     // colour RAM, 1 KiB of which the low four bits count
  uint8_t background;  // $D021: the colour the KERNAL gives a cleared cell
  uint8_t* pointers;   // $D018, whose bit 1 the case switches set and clear
};

constexpr unsigned kScreenColumns = 40;
constexpr unsigned kScreenRows = 25;

// PETSCII to the screen code CHROUT puts on the screen: $20-$3F stay,
// $40-$5F -> $00-$1F, $60-$7F -> $40-$5F, $A0-$BF -> $60-$7F, $C0-$DF ->
// $40-$5F, $E0-$FE -> $60-$7E, $FF -> $5E (pi).  A control code ($00-$1F,
// $80-$9F) gives what quote mode shows for it: the character of the code
// plus $40 (or minus $40), reversed.
uint8_t screenCode(uint8_t petscii);

// CHROUT to the screen.  Printable codes go to the cursor in the colour of
// $0286 (reversed while reverse is on) and move it on, to the next row
// after column 39; past row 24 the screen scrolls up a row.  Controls:
// RETURN and shift-RETURN ($0D, $8D) start the next row and end reverse,
// quote and insert mode; cursor down/up/right/left ($11, $91, $1D, $9D);
// HOME $13 and CLR $93; reverse on/off ($12, $92); DEL $14 and INST $94
// within the row; the colour codes ($90 black, $05 white, $1C red, $9F
// cyan, $9C purple, $1E green, $1F blue, $9E yellow, $81 orange, $95
// brown, $96 light red, $97 dark grey, $98 grey, $99 light green, $9A
// light blue, $9B light grey) set $0286.  In quote mode (after an odd
// number of '"') and while inserts are pending, controls print as their
// reversed characters instead.  The case switches: $0E sets bit 1 of
// $D018 (the lower case set), $8E clears it; $08 locks the keyboard's
// switch with $0291 = $80, $09 frees it.  Other controls do nothing.
void printChar(const ScreenMemory& screen, uint8_t petscii);

// The screen clear at $E544: spaces everywhere, colour RAM to the
// background, the cursor home, the line links set as unlinked rows.
void clearScreen(const ScreenMemory& screen);

struct Cursor {
  uint8_t row = 0;
  uint8_t column = 0;
};

// PLOT with carry set: the cursor as $D6 and $D3 hold it.
Cursor readCursor(const uint8_t* ram);

// PLOT with carry clear: moves the cursor and points $D1/$D2 and $F3/$F4
// at its row.  A column past 39 goes on into the rows below; a row past
// 24 is taken as row 24.
void plot(uint8_t* ram, Cursor cursor);

// The two character sets of the character ROM: upper case and graphics
// ($D018 pointing at $1000 of the bank), or lower and upper case ($1800).
enum class CharacterSet : uint8_t { kUpperCase, kLowerCase };

// The 25 rows of 40 characters of the screen at $0288's page (or at
// `address`), as the character set shows them: letters, digits, space and
// punctuation as themselves, the pound sign and the up and left arrows as
// '\', '^' and '_' (the ASCII characters in their places), reversed
// characters as the same, shift-space as a space, and every other graphic
// as '#'.  In the lower case set screen codes $01-$1A are 'a' to 'z' and
// $41-$5A 'A' to 'Z'.
std::vector<std::string> screenRows(const uint8_t* ram);
std::vector<std::string> screenRowsAt(const uint8_t* ram, uint16_t address,
                                      CharacterSet set = CharacterSet::kUpperCase);

}  // namespace morva
