// CRT cartridge files, as emulators keep a C64 cartridge: a 64-byte header
// (the hardware type, the EXROM and GAME lines, a name), then one CHIP
// packet per ROM or RAM chip, each with its bank and load address.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "console/console.h"

namespace morva {

// One CHIP packet: the image of a chip, and where the cartridge shows it.
struct CartridgeChip {
  uint16_t type = 0;     // 0 ROM, 1 RAM, 2 flash, 3 EEPROM
  uint16_t bank = 0;
  uint16_t address = 0;  // $8000 (ROML), $A000 or $E000 (ROMH)
  std::string data;
};

// A CRT file read.  `exrom` and `game` are the lines as the cartridge
// drives them at power-on: false pulls the line low (active), as the C64's
// memory map reads them.
struct Cartridge {
  uint16_t hardware = 0;
  bool exrom = true;
  bool game = true;
  std::string name;  // the header's name, without its padding
  std::vector<CartridgeChip> chips;  // in file order
  std::string damage;  // why the file cannot be read (then no chips), or empty
};

// The largest CRT MORVA reads: far more than any cartridge's chips.
inline constexpr size_t kMaxCrtSize = 16 * 1024 * 1024;

// Reads a CRT file's header and CHIP packets.  False when the bytes do not
// begin with the CRT signature; a file that does is a CRT all the same: true,
// and when its header or a packet does not fit the file (a length that runs
// past its end, a packet that is no CHIP packet, a chip past $FFFF), the
// reason in `damage` and no chips.  Nothing is read outside the bytes.
bool readCartridge(const std::string& bytes, Cartridge& cart);

// The hardware type's name ("Normal cartridge", "Ocean type 1", "Magic
// Desk, Domark, HES Australia", ...), "unknown" for a number the table lacks.
std::string cartridgeTypeName(uint16_t hardware);

// "type 5 (Ocean type 1)", as messages name a cartridge's type.
std::string cartridgeTypeText(uint16_t hardware);

// The list in code page 437: "  Cartridge "NAME" type 0 (Normal
// cartridge), 8 KiB game mode", then one row per chip, numbered from 1:
// "  N  bank B at $XXXX, S KiB".
std::vector<std::string> cartridgeListRows(const Cartridge& cart);

// Why `answer` chooses no chip of the cartridge, or empty (and then `index`
// is the chip it chooses): a chip is named by its number in the list.
std::string cartridgeAnswerProblem(const Cartridge& cart, const std::string& answer, int& index);

// Writes the list and asks "File number: " until the answer is the number
// of a chip, each refusal written on its own row.  The chip's index, or -1
// for an empty answer or Esc.
int askCartridgeChip(Console& con, const Cartridge& cart);

// The chip as a program file: its load address, low byte first, then its bytes.
std::string chipProgramFile(const CartridgeChip& chip);

// The start vectors of a cartridge's ROML at $8000 (`roml`: its first 9
// bytes at least): cold start at $8000, warm start at $8002, when "CBM80"
// follows at $8004, as the KERNAL compares it ($C3 $C2 $CD $38 $30) or in
// plain ASCII, as some cartridge images have it.  The KERNAL's reset jumps
// through the cold start only for its own form (`kernalForm`); a 16 KiB
// cartridge with the other is started through BASIC's cold start vector at
// $A000 (its ROMH) after the KERNAL has set the C64 up.
struct StartVectors {
  uint16_t cold = 0;
  uint16_t warm = 0;
  bool kernalForm = false;
};
bool cbm80Vectors(const uint8_t* roml, StartVectors& vectors);

}  // namespace morva
