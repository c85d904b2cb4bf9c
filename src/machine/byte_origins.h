// Where each byte the processor works with came from: the machine follows
// every byte of the program (an immediate operand, a data byte) through the
// registers, the stack and memory, and notes the pairs of program bytes
// whose values it ends up using as an address: the pointer of an (zp),y or
// (zp,x), the pointer of a jmp (...), the address an rts returns to, and an
// absolute operand that the program wrote before running it.  A pair counts
// only where the address used is the one the two bytes make as loaded (an
// offset added to it later is no evidence of the bytes).  A run given no
// tracker pays nothing for it.
#pragma once

#include <cstdint>
#include <unordered_set>
#include <vector>

#include "core/address_evidence.h"
#include "machine/cpu.h"

namespace morva {

class ByteOrigins {
 public:
  // The program's bytes at [start, end] of `memory` (64 KiB), as loaded.
  ByteOrigins(const uint8_t* memory, int32_t start, int32_t end);

  // Before the instruction at cpu.pc, with the RAM as it is then.
  void before(const Cpu& cpu, const uint8_t* ram);

  // At a ROM routine that the machine carries out itself: the address it
  // takes in two registers is used.
  void romCall(const Cpu& cpu);

  // The pairs found, sorted.
  std::vector<AddressUse> uses() const;
  // By address: whether a value that came from the program's byte there
  // was worked on as a number (shifted, rotated or masked: turned into
  // digits, say).
  const std::vector<bool>& numbers() const { return numbers_; }

 private:
  static constexpr int32_t kNone = -1;
  int32_t at(int32_t address) const { return memory_[static_cast<size_t>(address & 0xFFFF)]; }
  int32_t loadedWord(int32_t low, int32_t high) const;
  void use(int32_t lowFrom, int32_t highFrom, int32_t address, bool returnAddress);

  std::vector<uint8_t> loaded_;   // the program's bytes as loaded, by address
  std::vector<int32_t> memory_;   // by address: the program byte it came from, kNone for none
  std::vector<bool> numbers_;
  int32_t a_ = kNone;
  int32_t x_ = kNone;
  int32_t y_ = kNone;
  std::unordered_set<uint64_t> uses_;
  uint64_t lastUse_ = ~uint64_t{0};
};

}  // namespace morva
