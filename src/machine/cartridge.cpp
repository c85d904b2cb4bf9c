#include "machine/cartridge.h"

#include <algorithm>

namespace morva {

namespace {

// The cartridge types the machine runs, and how each switches its banks.
struct RunType {
  uint16_t hardware;
  BankSwitch banking;
};
constexpr RunType kRunTypes[] = {
    {0, BankSwitch::kNone},
    {5, BankSwitch::kOcean},
    {19, BankSwitch::kMagicDesk},
};

constexpr uint16_t kRoml = 0x8000;
constexpr uint16_t kRomh = 0xA000;
constexpr uint8_t kBankMask = 0x3F;
constexpr uint8_t kMagicDeskOff = 0x80;

// What a bank without a chip reads: open bus, all bits high.
constexpr std::array<uint8_t, kCartridgeBankSize> kOpenBank = [] {
  std::array<uint8_t, kCartridgeBankSize> bank{};
  bank.fill(0xFF);
  return bank;
}();

const RunType* runType(uint16_t hardware) {
  const auto* found = std::find_if(std::begin(kRunTypes), std::end(kRunTypes),
                                   [&](const RunType& t) { return t.hardware == hardware; });
  return found == std::end(kRunTypes) ? nullptr : found;
}

const uint8_t* bytesAt(const CartridgeChip& chip, size_t offset) {
  return chip.data.size() >= offset + kCartridgeBankSize ? reinterpret_cast<const uint8_t*>(chip.data.data()) + offset
                                                         : nullptr;
}

}  // namespace

std::string cartridgeRunProblem(const Cartridge& cart) {
  const std::string type = "cartridge " + cartridgeTypeText(cart.hardware);
  if (runType(cart.hardware) == nullptr) return type + " is not run by the machine";
  // Ultimax mode (GAME low, EXROM high) hides the KERNAL behind the cartridge.
  if (cart.exrom && !cart.game) return type + " in Ultimax mode is not run by the machine";
  return std::string();
}

CartridgeSlot plugCartridge(const Cartridge& cart) {
  CartridgeSlot slot;
  slot.present = true;
  slot.banking = runType(cart.hardware)->banking;
  slot.exrom = cart.exrom;
  slot.game = cart.game;
  for (const CartridgeChip& chip : cart.chips) {
    if (chip.bank >= kCartridgeBanks) continue;
    // A 16 KiB chip at $8000 holds ROML and ROMH of its bank.
    if (chip.address == kRoml) {
      slot.roml[chip.bank] = bytesAt(chip, 0);
      if (const uint8_t* high = bytesAt(chip, kCartridgeBankSize)) slot.romh[chip.bank] = high;
    } else if (chip.address == kRomh) {
      slot.romh[chip.bank] = bytesAt(chip, 0);
    }
  }
  // An Ocean cartridge shows its bank's one 8 KiB image at $8000 and at $A000,
  // wherever the file loads the chip.
  if (slot.banking == BankSwitch::kOcean) {
    for (size_t bank = 0; bank < kCartridgeBanks; ++bank) {
      if (slot.roml[bank] == nullptr) slot.roml[bank] = slot.romh[bank];
      slot.romh[bank] = slot.roml[bank];
    }
  }
  for (size_t bank = 0; bank < kCartridgeBanks; ++bank) {
    if (slot.roml[bank] == nullptr) slot.roml[bank] = kOpenBank.data();
    if (slot.romh[bank] == nullptr) slot.romh[bank] = kOpenBank.data();
  }
  return slot;
}

bool writeBankRegister(CartridgeSlot& slot, uint8_t value) {
  const CartridgeSlot before = slot;
  switch (slot.banking) {
    case BankSwitch::kNone: return false;
    case BankSwitch::kOcean: slot.bank = value & kBankMask; break;
    case BankSwitch::kMagicDesk:
      slot.bank = value & kBankMask;
      slot.exrom = (value & kMagicDeskOff) != 0;
      break;
  }
  return slot.bank != before.bank || slot.exrom != before.exrom;
}

CartridgeMap cartridgeMap(const CartridgeSlot& slot, bool loram, bool hiram) {
  CartridgeMap map;
  if (!slot.present || slot.exrom) return map;  // EXROM high: the C64's own map
  if (loram && hiram) map.roml = slot.roml[slot.bank];
  if (!slot.game) {  // 16 KiB mode
    if (hiram) map.romh = slot.romh[slot.bank];
    map.noCharacterRom = !hiram;
  }
  return map;
}

}  // namespace morva
