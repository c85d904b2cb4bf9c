// The memory every address of which is plain RAM: a 6502 without a
// computer around it (drive code, processor test images).
#pragma once

#include <cstdint>

#include "machine/run_record.h"

namespace morva {

struct RamBus {
  uint8_t* ram;   // 64 KiB
  uint8_t* seen;  // 64 KiB of kSeen flags
  uint64_t clock = 0;

  uint8_t fetchOpcode(uint16_t a) const { return ram[a]; }
  uint8_t fetch(uint16_t a) const { return ram[a]; }
  uint8_t readToModify(uint16_t a) { return read(a); }
  uint8_t read(uint16_t a) {
    seen[a] |= kSeenRead;
    return ram[a];
  }
  void write(uint16_t a, uint8_t v) {
    seen[a] |= kSeenWritten;
    ram[a] = v;
  }
  void modify(uint16_t a, uint8_t, uint8_t now) { write(a, now); }
};

}  // namespace morva
