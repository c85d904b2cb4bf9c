// The C64's keyboard as the CIA 1 ports see it: 64 keys in an 8x8 matrix
// (RESTORE is not in it).  A program drives port A ($DC00) low on the
// columns it selects and reads port B ($DC01): a held key in a selected
// column pulls its row low.  Driving the rows and reading the columns
// works the same way round.
//
//   column (PA) | row (PB) 0  1      2      3     4      5   6   7
//   0           | DEL  RETURN  CRSR→  F7    F1     F3  F5  CRSR↓
//   1           | 3    W       A      4     Z      S   E   SHIFT (left)
//   2           | 5    R       D      6     C      F   T   X
//   3           | 7    Y       G      8     B      H   U   V
//   4           | 9    I       J      0     M      K   O   N
//   5           | +    P       L      -     .      :   @   ,
//   6           | £    *       ;      HOME  SHIFT  =   ↑   /       (right shift)
//   7           | 1    ←       CTRL   2     SPACE  C=  Q   RUN/STOP
#pragma once

#include <array>
#include <cstdint>
#include <optional>

namespace morva {

struct KeyPosition {
  uint8_t column;  // the port A bit that selects it
  uint8_t row;     // the port B bit it pulls low
};

constexpr KeyPosition kLeftShift = {1, 7};

// The keys held: for each column, its rows that are down.
struct KeyMatrix {
  std::array<uint8_t, 8> columnsDown{};
};

void holdKey(KeyMatrix& matrix, KeyPosition key);

// What port B reads (before the port's own bits) when port A drives
// `columns`: the rows of the held keys in the columns driven low, 0.
uint8_t matrixRows(const KeyMatrix& matrix, uint8_t columns);

// What port A reads when port B drives `rows`: the columns of the held keys
// in the rows driven low, 0.
uint8_t matrixColumns(const KeyMatrix& matrix, uint8_t rows);

// The KERNAL's number for a key ($CB, $C5): column * 8 + row; $40 is none.
uint8_t keyCode(KeyPosition key);
constexpr uint8_t kNoKeyCode = 0x40;

// The key that types a PETSCII code, and whether shift is held with it.
struct TypedKey {
  uint8_t petscii;
  KeyPosition key;
  bool shifted;
};

// The keys a typed text can hold: letters ($41-$5A, with shift $C1-$DA),
// digits, space, the punctuation of the keyboard with and without shift,
// RETURN, DEL and INST, the cursor keys, CLR and HOME, F1-F8, STOP and
// RUN.
// None for a code no single key (with or without shift) types.
std::optional<TypedKey> keyForPetscii(uint8_t petscii);

}  // namespace morva
