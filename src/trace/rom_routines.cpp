#include "trace/rom_routines.h"

namespace morva {

int findRomCall(uint16_t address) {
  const auto it = std::lower_bound(std::begin(kRomCalls), std::end(kRomCalls), address,
                                   [](const RomCall& call, uint16_t a) { return call.address < a; });
  return it != std::end(kRomCalls) && it->address == address ? static_cast<int>(it - std::begin(kRomCalls)) : -1;
}

}  // namespace morva
