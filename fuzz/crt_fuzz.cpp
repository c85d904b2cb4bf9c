// Fuzz target: the CRT reader on damaged cartridges, and the memory map of
// the cartridges it gives.  The input follows the CRT signature, so header
// lengths, packet lengths, banks and load addresses take any values; a
// cartridge the machine runs is then plugged into a bus that takes bank
// writes and reads every page the cartridge may show.
//
// Input: the CRT file after its 16-byte signature.
#include <string>
#include <vector>

#include "core/crt.h"
#include "fuzz_support.h"
#include "machine/c64_bus.h"
#include "machine/cartridge.h"

using namespace morva;
using namespace morva::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes = std::string("C64 CARTRIDGE   ") + std::string(reinterpret_cast<const char*>(data), size);
  Cartridge cart;
  check(readCartridge(bytes, cart), "the signature makes a cartridge");
  check(cart.damage.empty() != cart.chips.empty(), "a reason exactly when no chip is read");
  size_t total = 0;
  for (const CartridgeChip& chip : cart.chips) {
    total += chip.data.size();
    check(chip.address + chip.data.size() <= 0x10000, "a chip within the address space");
  }
  check(total <= bytes.size(), "the chips within the file");
  check(cartridgeListRows(cart).size() == cart.chips.size() + 1, "one row per chip");
  if (cart.chips.empty() || !cartridgeRunProblem(cart).empty()) return 0;

  CartridgeSlot slot = plugCartridge(cart);
  std::vector<uint8_t> ram(0x10000, 0);
  std::vector<uint8_t> seen(0x10000, 0);
  uint64_t nextEvent = 0;
  InputSchedule input;
  C64Bus bus;
  bus.ram = ram.data();
  bus.seen = seen.data();
  bus.nextEvent = &nextEvent;
  bus.input = &input;
  bus.cartridge = &slot;
  bankMemory(bus);
  // Each input byte once as a bank value, then every shown byte read.
  for (size_t i = 0; i < size && i < 256; ++i) {
    bus.write(0xDE00, data[i]);
    bus.write(0x0001, static_cast<uint8_t>(0x30 | (data[i] & 7)));
    for (uint32_t a = 0x8000; a < 0xC000; a += 0x3F) bus.read(static_cast<uint16_t>(a));
    bus.read(0x9FFF);
    bus.read(0xBFFF);
  }
  return 0;
}
