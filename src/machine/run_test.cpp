#include "machine/run.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace morva {
namespace {

// A public 6502 functional test image kept beside the project (not part
// of it): every documented opcode and mode, decimal mode and BRK; it ends
// in a jmp * at $3469 when every test passed, at its failing test otherwise.
TEST(RamMachine, PassesThePublicFunctionalTest) {
  const std::filesystem::path image = MORVA_SOURCE_DIR "/../shared/cpu-test/6502_functional_test.bin";
  if (!std::filesystem::exists(image)) GTEST_SKIP() << image << " is not there";
  std::ifstream in(image, std::ios::binary);
  std::vector<uint8_t> memory((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_EQ(memory.size(), 0x10000u);
  RunOptions options;
  options.machine = MachineKind::kRam;
  options.cycles = 200'000'000;
  const RunRecord record = runMachine({memory.data(), 0, 0xFFFF, {}}, 0x0400, options);
  EXPECT_EQ(record.stop, StopReason::kLoopsOnItself);
  EXPECT_EQ(record.stopAddress, 0x3469) << std::hex << record.stopAddress;
  EXPECT_LT(record.cycles, options.cycles);
}

}  // namespace
}  // namespace morva
