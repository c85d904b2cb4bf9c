#include "machine/keyboard.h"

namespace morva {
namespace {

// The keys by column and row, as PETSCII without and with shift; 0 where
// the key types no character (the shift keys, CTRL, C=) or the shifted
// key types a graphic.
struct MatrixKey {
  uint8_t plain;
  uint8_t shifted;
};

constexpr MatrixKey kMatrix[8][8] = {
    {{0x14, 0x94}, {0x0D, 0x8D}, {0x1D, 0x9D}, {0x88, 0x8C}, {0x85, 0x89}, {0x86, 0x8A}, {0x87, 0x8B}, {0x11, 0x91}},
    {{'3', '#'}, {'W', 0xD7}, {'A', 0xC1}, {'4', '$'}, {'Z', 0xDA}, {'S', 0xD3}, {'E', 0xC5}, {0, 0}},
    {{'5', '%'}, {'R', 0xD2}, {'D', 0xC4}, {'6', '&'}, {'C', 0xC3}, {'F', 0xC6}, {'T', 0xD4}, {'X', 0xD8}},
    {{'7', '\''}, {'Y', 0xD9}, {'G', 0xC7}, {'8', '('}, {'B', 0xC2}, {'H', 0xC8}, {'U', 0xD5}, {'V', 0xD6}},
    {{'9', ')'}, {'I', 0xC9}, {'J', 0xCA}, {'0', 0}, {'M', 0xCD}, {'K', 0xCB}, {'O', 0xCF}, {'N', 0xCE}},
    {{'+', 0}, {'P', 0xD0}, {'L', 0xCC}, {'-', 0}, {'.', '>'}, {':', '['}, {'@', 0}, {',', '<'}},
    {{0x5C, 0}, {'*', 0}, {';', ']'}, {0x13, 0x93}, {0, 0}, {'=', 0}, {0x5E, 0}, {'/', '?'}},
    {{'1', '!'}, {0x5F, 0}, {0, 0}, {'2', '"'}, {' ', 0xA0}, {0, 0}, {'Q', 0xD1}, {0x03, 0x83}},
};

}  // namespace

void holdKey(KeyMatrix& matrix, KeyPosition key) {
  matrix.columnsDown[key.column & 7] |= static_cast<uint8_t>(1u << (key.row & 7));
}

uint8_t matrixRows(const KeyMatrix& matrix, uint8_t columns) {
  uint8_t down = 0;
  for (unsigned column = 0; column < 8; ++column) {
    if ((columns & (1u << column)) == 0) down |= matrix.columnsDown[column];
  }
  return static_cast<uint8_t>(~down);
}

uint8_t matrixColumns(const KeyMatrix& matrix, uint8_t rows) {
  const uint8_t driven = static_cast<uint8_t>(~rows);
  uint8_t down = 0;
  for (unsigned column = 0; column < 8; ++column) {
    if ((matrix.columnsDown[column] & driven) != 0) down |= static_cast<uint8_t>(1u << column);
  }
  return static_cast<uint8_t>(~down);
}

uint8_t keyCode(KeyPosition key) { return static_cast<uint8_t>(key.column * 8 + key.row); }

std::optional<TypedKey> keyForPetscii(uint8_t petscii) {
  if (petscii == 0) return std::nullopt;
  for (uint8_t column = 0; column < 8; ++column) {
    for (uint8_t row = 0; row < 8; ++row) {
      const MatrixKey& key = kMatrix[column][row];
      if (key.plain == petscii) return TypedKey{petscii, {column, row}, false};
      if (key.shifted == petscii) return TypedKey{petscii, {column, row}, true};
    }
  }
  return std::nullopt;
}

}  // namespace morva
