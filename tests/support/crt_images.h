// CRT cartridge files for tests, built as bytes: a header and CHIP packets
// with what the test puts into them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace morva {

struct CrtChipBytes {
  uint16_t bank;
  uint16_t address;
  std::string data;
  uint16_t type = 0;  // ROM
};

inline void putBigEndian(std::string& out, uint32_t value, int bytes) {
  for (int i = bytes - 1; i >= 0; --i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// A CRT file of the hardware type with its lines (true: high, inactive)
// and chips, each packet as long as its image.
inline std::string makeCrt(uint16_t hardware, bool exrom, bool game, const std::string& name,
                           const std::vector<CrtChipBytes>& chips) {
  std::string crt = "C64 CARTRIDGE   ";
  putBigEndian(crt, 0x40, 4);
  putBigEndian(crt, 0x0100, 2);  // version 1.0
  putBigEndian(crt, hardware, 2);
  crt.push_back(exrom ? 1 : 0);
  crt.push_back(game ? 1 : 0);
  crt.append(6, '\0');
  std::string padded = name.substr(0, 32);
  padded.resize(32, '\0');
  crt += padded;
  for (const CrtChipBytes& chip : chips) {
    crt += "CHIP";
    putBigEndian(crt, static_cast<uint32_t>(0x10 + chip.data.size()), 4);
    putBigEndian(crt, chip.type, 2);
    putBigEndian(crt, chip.bank, 2);
    putBigEndian(crt, chip.address, 2);
    putBigEndian(crt, static_cast<uint32_t>(chip.data.size()), 2);
    crt += chip.data;
  }
  return crt;
}

// An 8 KiB ROM image at $8000 with the CBM80 mark (the KERNAL's form, or
// plain ASCII), its vectors, and `code` from $8009 on; the rest $EA.
inline std::string cbm80Rom(uint16_t cold, uint16_t warm, const std::string& code, bool kernalForm = true,
                            size_t size = 0x2000) {
  std::string rom;
  rom.push_back(static_cast<char>(cold & 0xFF));
  rom.push_back(static_cast<char>(cold >> 8));
  rom.push_back(static_cast<char>(warm & 0xFF));
  rom.push_back(static_cast<char>(warm >> 8));
  rom += kernalForm ? std::string("\xC3\xC2\xCD" "80") : std::string("CBM80");
  rom += code;
  rom.resize(size, '\xEA');
  return rom;
}

// An 8 KiB image filled with one byte.
inline std::string filledBank(uint8_t value) { return std::string(0x2000, static_cast<char>(value)); }

}  // namespace morva
