// A cartridge in the C64's expansion port as the memory map sees it: its
// chips by bank, the EXROM and GAME lines, and the bank register at $DE00
// of the cartridge types whose bank switching the machine carries out.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "core/crt.h"

namespace morva {

// How a write to the I/O 1 area ($DE00-$DEFF) switches banks.
enum class BankSwitch : uint8_t {
  kNone,       // a normal 8 KiB or 16 KiB cartridge: one bank, no register
  kOcean,      // bank = value & $3F, shown at $8000 and (16 KiB mode) at $A000 too
  kMagicDesk,  // bank = value & $3F at $8000; bit 7 switches the cartridge off (EXROM high)
};

inline constexpr size_t kCartridgeBanks = 64;
inline constexpr size_t kCartridgeBankSize = 0x2000;

// The cartridge as the machine runs it.  The banks' 8 KiB images point
// into the Cartridge's chips, which outlive the run.  A bank without a chip
// reads as open bus.
struct CartridgeSlot {
  bool present = false;
  BankSwitch banking = BankSwitch::kNone;
  bool exrom = true;  // the lines now: false pulls the line low
  bool game = true;
  uint8_t bank = 0;
  std::array<const uint8_t*, kCartridgeBanks> roml{};  // $8000-$9FFF of each bank
  std::array<const uint8_t*, kCartridgeBanks> romh{};  // $A000-$BFFF of each bank
};

// Why the machine does not run the cartridge, or empty: its type's bank
// switching is not carried out ("cartridge type 32 (EasyFlash) is not run
// by the machine"), or it starts in a mode the machine does not give.
std::string cartridgeRunProblem(const Cartridge& cart);

// The slot at power-on for a cartridge the machine runs (cartridgeRunProblem
// empty): bank 0, the lines as the file gives them.
CartridgeSlot plugCartridge(const Cartridge& cart);

// A write to $DE00-$DEFF: the new bank and lines.  True when they changed,
// and the memory map must be made again.
bool writeBankRegister(CartridgeSlot& slot, uint8_t value);

// What the cartridge shows for the processor port's banking lines.
struct CartridgeMap {
  const uint8_t* roml = nullptr;  // 8 KiB at $8000, or nullptr: RAM
  const uint8_t* romh = nullptr;  // 8 KiB at $A000, or nullptr: BASIC or RAM as without a cartridge
  bool noCharacterRom = false;    // 16 KiB mode, HIRAM low: RAM where the character ROM would show
};
CartridgeMap cartridgeMap(const CartridgeSlot& slot, bool loram, bool hiram);

}  // namespace morva
