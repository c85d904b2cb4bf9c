// Listing rows of graphics and dump data: sprites, characters, their
// multicolour forms, hex / ASCII / word dumps, hi-res bitmap strips and
// the wide dumps.
#pragma once

#include <cstdint>
#include <string>

#include "core/program.h"
#include "render/row.h"

namespace morva {

// Bytes per row of the data classes, read by the row formats and by
// stepBack alike.
constexpr int32_t kSpriteRowBytes = 3;  // sprites: three bytes, 24 pixels
constexpr int32_t kDumpRowBytes = 16;   // hex, word and wide dumps: at most 16 bytes
constexpr int32_t kAsciiRowBytes = 40;  // ASCII dump: at most 40 characters
// A hi-res bitmap is listed in strips of six character cells of 8 bytes:
// a row shows the same pixel row of the six cells, 8 bytes apart.
constexpr int32_t kCellBytes = 8;
constexpr int32_t kStripCells = 6;
constexpr int32_t kStripBytes = kCellBytes * kStripCells;  // 48
constexpr int32_t kLastCellOffset = kStripBytes - kCellBytes;  // 40: the sixth cell

constexpr uint8_t kGlyphFull = 219;   // a set pixel, pair 11
constexpr uint8_t kGlyphMedium = 177; // pair 10
constexpr uint8_t kGlyphLight = 176;  // pair 01

// The eight bits of b, bit 7 first: full block for 1, "." for 0.
std::string bitRow(int b);
// The four bit pairs of b, bits 7-6 first, two characters each.
std::string multiColourRow(int b);

// First address of the unbroken run of class c that ends at `address`,
// never below startAddress.
int32_t classRunStart(const Program& program, int32_t address, int c);

// Each makes the row at `address`: its text and the address after it.
void spriteRow(const Program& program, int32_t address, bool multiColour, Row& row);     // classes 3, 5
void characterRow(const Program& program, int32_t address, bool multiColour, Row& row);  // classes 4, 6
void hexDumpRow(const Program& program, int32_t address, Row& row);                      // class 7
void asciiDumpRow(const Program& program, int32_t address, Row& row);                    // class 8
void wordDumpRow(const Program& program, int32_t address, Row& row);                     // classes 9, 11
void longDumpRow(const Program& program, int32_t address, Row& row);                     // class 10
// Classes 12 and 15, and codes without a format of their own (0, 16-255):
// up to 16 bytes of the same class in hex, never past endAddress.
void byteDumpRow(const Program& program, int32_t address, Row& row);
void hiResRow(const Program& program, HiResStrip& strip, int32_t address, Row& row);      // classes 13, 14

}  // namespace morva
