// Fuzz target: the program loader with any file bytes and any start value
// of the -h switch.
//
// Input: 1 byte mode, 4 bytes start value, then the file's bytes.  Mode bit 0
// clear reads the load address from the file's header; set takes the start
// value (held within the +-1e9 that the switch parser allows).
#include <algorithm>
#include <cstring>
#include <string>

#include "core/loader.h"
#include "fuzz_support.h"

using namespace morva;
using namespace morva::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ByteReader in(data, size);
  const uint8_t mode = in.byte();
  int32_t startValue = static_cast<int32_t>(in.u32());
  startValue = std::clamp(startValue, -1000000000, 1000000000);

  const uint8_t* fileBytes = in.rest();
  const size_t length = in.left();

  Harness h;
  Workspace& ws = *h.ws;
  ws.startOption = (mode & 1) ? startValue : kStartFromHeader;

  try {
    loadProgramBytes(ws, std::string(reinterpret_cast<const char*>(fileBytes), length));
  } catch (const ProgramStopped&) {
    fail("loadProgramBytes stopped the program");
  }

  const bool header = ws.startOption < 0;
  const int32_t expectedStart =
      header ? (length >= 2 ? fileBytes[0] + 256 * fileBytes[1] : 0) : ws.startOption;
  check(ws.program.startAddress == expectedStart, "start address from header or switch");
  check(ws.program.endAddress == ws.program.startAddress + static_cast<int32_t>(length) - 3,
        "end address is start + length - 3");
  if (header) check(ws.program.startAddress >= 0 && ws.program.startAddress <= 0xFFFF, "header start in 0..65535");

  // Every byte of the loaded range holds the file byte meant for it (the
  // range is smaller than the address space, so nothing overwrites itself).
  const size_t dataOffset = header ? std::min<size_t>(2, length) : 0;
  const int64_t rangeLength = int64_t{ws.program.endAddress} - ws.program.startAddress + 1;
  if (rangeLength > 0 && rangeLength + 16 <= kAddressSpace) {
    for (int64_t i = 0; i < rangeLength; ++i) {
      const size_t at = dataOffset + static_cast<size_t>(i);
      const uint8_t want = at < length ? fileBytes[at] : 0;
      check(readByte(ws, static_cast<int32_t>((ws.program.startAddress + i) & 0xFFFF)) == want,
            "loaded byte equals the file byte");
    }
  }
  // The loader touches classes not at all; the start-up sequence marks them.
  for (int32_t a = 0; a < kAddressSpace; ++a) check(ws.program.classes[a] == 0, "loader leaves classes alone");
  return 0;
}
