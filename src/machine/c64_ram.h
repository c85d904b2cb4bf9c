// The cells of RAM that BASIC and the KERNAL keep their pointers in and
// that more than one part of the machine reads or sets up, and the words
// of RAM as the 6510 reads them (low byte first, wrapping at $FFFF).
#pragma once

#include <cstdint>

namespace morva {

constexpr uint16_t kProgramStart = 0x2B;  // TXTTAB: BASIC's program
constexpr uint16_t kVariables = 0x2D;     // VARTAB: the variables after it
constexpr uint16_t kArrays = 0x2F;        // ARYTAB
constexpr uint16_t kArraysEnd = 0x31;     // STREND
constexpr uint16_t kTextPointer = 0x7A;   // CHRGET's pointer into the text
constexpr uint16_t kLoadEnd = 0xAE;       // the end of what LOAD put in memory
constexpr uint16_t kSysReturn = 0xE146;   // SYS's RTS goes on at $E147
constexpr uint8_t kStackAtSys = 0xF8;     // the stack pointer before SYS pushes its return

inline uint16_t ramWord(const uint8_t* ram, uint16_t at) {
  return static_cast<uint16_t>(ram[at] | (ram[static_cast<uint16_t>(at + 1)] << 8));
}

inline void setRamWord(uint8_t* ram, uint16_t at, uint16_t value) {
  ram[at] = static_cast<uint8_t>(value);
  ram[static_cast<uint16_t>(at + 1)] = static_cast<uint8_t>(value >> 8);
}

}  // namespace morva
