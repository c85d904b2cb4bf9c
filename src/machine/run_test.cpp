#include "machine/run.h"

#include <gtest/gtest.h>

#include <cstdlib>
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

// A watcher sees the instruction starts outside its region, with what was
// written: here the start of code the program wrote for itself.
TEST(RamMachine, WatcherSeesExecutionLeaveItsRegion) {
  struct Watcher : RegionWatcher {
    std::vector<uint16_t> entered;
    bool stopAtWrittenCode = false;
    bool enter(uint16_t pc, const WatchView& machine) override {
      entered.push_back(pc);
      from = pc;  // the region follows execution
      to = pc + 1u;
      return stopAtWrittenCode && (machine.seen[pc] & kSeenWritten) != 0;
    }
  };
  std::vector<uint8_t> memory(0x10000, 0);
  const uint8_t code[] = {
      0xA9, 0x60,        // $0400 lda #$60 (rts)
      0x8D, 0x00, 0x20,  //       sta $2000
      0x20, 0x00, 0x20,  //       jsr $2000
      0x4C, 0x08, 0x04,  // $0408 jmp $0408
  };
  std::copy(std::begin(code), std::end(code), memory.begin() + 0x0400);
  RunOptions options;
  options.machine = MachineKind::kRam;
  for (const bool stop : {false, true}) {
    SCOPED_TRACE(stop);
    Watcher watcher;
    watcher.from = 0x0400;
    watcher.to = 0x0408;
    watcher.stopAtWrittenCode = stop;
    const RunRecord record = runMachine({memory.data(), 0x0400, 0x040A, {}}, 0x0400, options, &watcher);
    EXPECT_EQ(record.stop, stop ? StopReason::kWatched : StopReason::kLoopsOnItself);
    EXPECT_EQ(record.stopAddress, stop ? 0x2000 : 0x0408);
    EXPECT_EQ(watcher.entered, stop ? std::vector<uint16_t>{0x2000} : (std::vector<uint16_t>{0x2000, 0x0408}));
    EXPECT_EQ(record.seen[0x2000], kSeenWritten | (stop ? 0 : kSeenExecuted | kSeenWrittenBeforeExecuted));
  }
}

// A loop that only reads RAM waits for the interrupt: the run lets the
// clock go on to the next event instead of stepping every turn, and ends
// as a loop stepped turn by turn does (here one with an INX in it, which
// the run has to step): the same stop, within a turn of the same cycle.
TEST(C64Machine, ALoopWaitingForTheInterruptEndsAsIfSteppedThrough) {
  auto run = [](bool stepped) {
    std::vector<uint8_t> memory(0x10000, 0);
    std::vector<uint8_t> code = {
        0xA5, 0xA2,  // $0900 lda $a2      the jiffy clock the KERNAL's interrupt counts
        0x18,        //       clc
        0x69, 0x05,  //       adc #5
        0x85, 0xFB,  //       sta $fb
    };
    if (stepped) code.push_back(0xE8);               // wait: inx
    code.insert(code.end(), {0xA5, 0xA2,             // wait: lda $a2
                             0xC5, 0xFB,             //       cmp $fb
                             0xD0, static_cast<uint8_t>(stepped ? 0xF9 : 0xFA),  // bne wait
                             0x60});                 //       rts
    std::copy(code.begin(), code.end(), memory.begin() + 0x0900);
    return runMachine({memory.data(), 0x0900, static_cast<int32_t>(0x0900 + code.size() - 1), {}}, 0x0900,
                      RunOptions{});
  };
  const RunRecord waited = run(false);
  const RunRecord stepped = run(true);
  EXPECT_EQ(waited.stop, StopReason::kReturnedToBasic);
  EXPECT_EQ(stepped.stop, StopReason::kReturnedToBasic);
  const uint64_t jiffy = 16421;  // the KERNAL's timer interrupt on a PAL C64
  EXPECT_GT(waited.cycles, 4 * jiffy);
  EXPECT_LT(waited.cycles, 7 * jiffy + 1'100'000);  // and the return to BASIC's wait
  const int64_t apart = static_cast<int64_t>(waited.cycles) - static_cast<int64_t>(stepped.cycles);
  EXPECT_LT(std::abs(apart), 20) << waited.cycles << " against " << stepped.cycles;
  for (uint16_t a : {0x0907, 0x0909, 0x090B, 0x090D}) EXPECT_NE(waited.seen[a] & kSeenExecuted, 0) << a;
}

}  // namespace
}  // namespace morva
