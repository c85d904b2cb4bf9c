// Listing rows of graphics and dump data: sprites, characters, their
// multicolour forms, hex / ASCII / word dumps, hi-res bitmap strips and
// the wide dumps.
#pragma once

#include <cstdint>
#include <string>

#include "core/workspace.h"
#include "render/page.h"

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
std::string multiColorRow(int b);

// First address of the unbroken run of class c that ends at `address`,
// never below startAddress.
int32_t classRunStart(const Program& program, int32_t address, int c);

// Each writes the row at `address`, ends it and returns the address after it.
int32_t drawSpriteRow(Workspace& ws, int32_t address, bool multiColour);    // classes 3, 5
int32_t drawCharacterRow(Workspace& ws, int32_t address, bool multiColour); // classes 4, 6
int32_t drawHexDumpRow(Workspace& ws, int32_t address);                      // class 7
int32_t drawAsciiDumpRow(Workspace& ws, int32_t address);                    // class 8
int32_t drawWordDumpRow(Workspace& ws, int32_t address);                     // classes 9, 11
int32_t drawLongDumpRow(Workspace& ws, int32_t address);                     // class 10
// Classes 12 and 15, and codes without a format of their own (0, 16-255):
// up to 16 bytes of the same class in hex, never past endAddress.
int32_t drawByteDumpRow(Workspace& ws, int32_t address);
int32_t drawHiResRow(Workspace& ws, PageState& state, int32_t address);      // classes 13, 14

}  // namespace morva
