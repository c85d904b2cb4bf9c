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

// CLI and PLP clear I in their last cycle, after the processor polled the
// interrupt line, so a waiting IRQ comes one instruction later; SEI's poll
// still sees I clear, so CLI followed by SEI lets the IRQ in after SEI.
// The handler notes how often the instruction after the slot had counted
// ($FB, into $FD) and the status the interrupt pushed (into $FE).
TEST(C64Machine, AnIrqWaitsOneInstructionAfterTheMaskClears) {
  struct Case {
    const char* name;
    std::vector<uint8_t> slot;  // four bytes that end with the mask's change
    uint8_t countSeen;
    uint8_t pushedI;
  } cases[] = {
      {"cli", {0xEA, 0xEA, 0xEA, 0x58}, 1, 0},
      {"plp of a clear I", {0xA9, 0x00, 0x48, 0x28}, 1, 0},
      {"cli, sei", {0xEA, 0xEA, 0x58, 0x78}, 0, kFlagI},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<uint8_t> code = {
        0x78,                    // $0900 sei
        0xA9, 0x3E, 0x8D, 0x14, 0x03, 0xA9, 0x09, 0x8D, 0x15, 0x03,  // the IRQ vector to handler
        0xA9, 0x00, 0x85, 0xFB,  // lda #0, sta $fb
        0x8D, 0x0E, 0xDC,        // sta $dc0e      timer A stopped
        0xAD, 0x0D, 0xDC,        // lda $dc0d      its flag cleared
        0xA9, 0x08, 0x8D, 0x04, 0xDC, 0xA9, 0x00, 0x8D, 0x05, 0xDC,  // latch 8
        0xA9, 0x19, 0x8D, 0x0E, 0xDC,  // loaded, one-shot, started: the IRQ waits behind I
        0xA2, 0x0A, 0xCA, 0xD0, 0xFD,  // ldx #10, dex, bne
    };
    code.insert(code.end(), c.slot.begin(), c.slot.end());
    code.insert(code.end(), {
        0xE6, 0xFB, 0xE6, 0xFB,  // inc $fb, inc $fb
        0x78, 0xA9, 0x31, 0x8D, 0x14, 0x03, 0xA9, 0xEA, 0x8D, 0x15, 0x03, 0x58,  // the KERNAL's vector back
        0x60,                    // rts
        0xA5, 0xFB, 0x85, 0xFD,  // $093E handler: lda $fb, sta $fd
        0xBA, 0xBD, 0x04, 0x01, 0x85, 0xFE,  // tsx, lda $0104,x, sta $fe
        0xAD, 0x0D, 0xDC,        // lda $dc0d
        0x4C, 0x81, 0xEA,        // jmp $ea81
    });
    ASSERT_EQ(code[0x3E], 0xA5);
    std::vector<uint8_t> memory(0x10000, 0);
    std::copy(code.begin(), code.end(), memory.begin() + 0x0900);
    memory[0xFD] = 0xAA;
    const RunRecord record =
        runMachine({memory.data(), 0x0900, static_cast<int32_t>(0x0900 + code.size() - 1), {}}, 0x0900, RunOptions{});
    EXPECT_EQ(record.stop, StopReason::kReturnedToBasic);
    EXPECT_EQ(record.memory[0xFD], c.countSeen);
    EXPECT_EQ(record.memory[0xFE] & kFlagI, c.pushedI);
  }
}

// An NMI that falls while BRK pushes takes over BRK's vector: the NMI
// handler runs with BRK's frame (B set on the stack) and the BRK handler
// never does.  One that falls from BRK's fourth cycle on is too late for
// that, and comes after the BRK
// handler's first step (the KERNAL's IRQ entry, which MORVA runs as one,
// up to $0964); one that falls later comes as an NMI of its own.  CIA 2's
// timer A, one-shot with a force load, is started by the STA before BRK.
TEST(C64Machine, AnNmiDuringBrkTakesOverItsVector) {
  struct Case {
    const char* name;
    uint8_t latch;
    uint8_t pushedB;    // B in the status the NMI handler finds
    uint8_t brkRuns;    // the BRK handler ran
    uint8_t pushedLow;  // the low byte of the address the NMI pushed (0: not looked at)
  } cases[] = {
      {"the line falls in BRK's second cycle", 0, kFlagB, 0, 0x3E},
      {"in its fourth", 1, 0, 1, 0x64},
      {"in its fifth, as the status is pushed", 2, 0, 1, 0x64},
      {"in its sixth, as the vector is read", 3, 0, 1, 0x64},
      {"it falls well after BRK", 40, 0, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<uint8_t> code = {
        0x78,                                                        // $0900 sei
        0xA9, 0x53, 0x8D, 0x18, 0x03, 0xA9, 0x09, 0x8D, 0x19, 0x03,  // the NMI vector to nmi
        0xA9, 0x64, 0x8D, 0x16, 0x03, 0xA9, 0x09, 0x8D, 0x17, 0x03,  // the BRK vector to brkh
        0xA9, 0x00, 0x85, 0xFB, 0x85, 0xFC, 0x85, 0xFD,              // $FB-$FD cleared
        0x8D, 0x0E, 0xDD,                                            // timer A stopped
        0xA9, 0x7F, 0x8D, 0x0D, 0xDD, 0xAD, 0x0D, 0xDD,              // interrupts off and acknowledged
        0xA9, 0x81, 0x8D, 0x0D, 0xDD,                                // timer A's NMI on
        0xA9, c.latch, 0x8D, 0x04, 0xDD, 0xA9, 0x00, 0x8D, 0x05, 0xDD,
        0xA9, 0x19, 0x8D, 0x0E, 0xDD,                                // loaded, one-shot, started
        0x00, 0xEA,                                                  // brk
        0xA9, 0x47, 0x8D, 0x18, 0x03, 0xA9, 0xFE, 0x8D, 0x19, 0x03,  // the KERNAL's vectors back
        0xA9, 0x66, 0x8D, 0x16, 0x03, 0xA9, 0xFE, 0x8D, 0x17, 0x03,
        0x60,                                                        // rts
        0xAD, 0x0D, 0xDD, 0xBA, 0xBD, 0x01, 0x01, 0x85, 0xFC,        // $0953 nmi: the pushed status to $FC,
        0xBD, 0x02, 0x01, 0x85, 0xFE,                                //   the pushed address's low byte to $FE
        0xE6, 0xFB, 0x40,                                            //   inc $fb, rti
        0xE6, 0xFD, 0x4C, 0x81, 0xEA,                                // $0964 brkh: inc $fd, jmp $ea81
    };
    ASSERT_EQ(code[0x53], 0xAD);
    ASSERT_EQ(code[0x64], 0xE6);
    std::vector<uint8_t> memory(0x10000, 0);
    std::copy(code.begin(), code.end(), memory.begin() + 0x0900);
    const RunRecord record =
        runMachine({memory.data(), 0x0900, static_cast<int32_t>(0x0900 + code.size() - 1), {}}, 0x0900, RunOptions{});
    EXPECT_EQ(record.stop, StopReason::kReturnedToBasic) << runStopLine(record);
    EXPECT_EQ(record.memory[0xFB], 1);  // one NMI
    EXPECT_EQ(record.memory[0xFC] & kFlagB, c.pushedB);
    EXPECT_EQ(record.memory[0xFD], c.brkRuns);
    if (c.pushedLow != 0) {
      EXPECT_EQ(record.memory[0xFE], c.pushedLow);
    }
  }
}

// An NMI that falls while an IRQ's sequence pushes takes over its vector:
// the NMI handler runs first, on the IRQ's frame, and the IRQ, still
// pulled, comes after its RTI.  One that falls later comes after the IRQ
// handler's first instruction.  The KERNAL is banked out, so that the
// hardware vectors are the program's own; CIA 1's timer A pulls IRQ and
// CIA 2's, started four cycles later, NMI.  The IRQ handler counts its
// runs in $FB; the NMI handler notes that count in $FC and the low byte
// of the address it pushed in $FD.
TEST(C64Machine, AnNmiDuringAnIrqSequenceTakesOverItsVector) {
  struct Case {
    const char* name;
    uint8_t nmiLatch;
    uint8_t irqsBefore;  // IRQ handler runs the NMI handler found
    uint8_t pushedLow;   // the address the NMI pushed: the NOP the IRQ came at, or after irqh's INC
  } cases[] = {
      {"the line falls before the IRQ is polled", 8, 0, 0x5D},
      {"as the last NOP ends", 10, 0, 0x5D},
      {"while the IRQ's sequence pushes", 12, 0, 0x5D},
      {"in its third cycle", 14, 0, 0x5D},
      {"from its fourth cycle on", 15, 1, 0x77},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<uint8_t> code = {
        0x78, 0xA9, 0x35, 0x85, 0x01,              // $0900 sei; the KERNAL and BASIC banked out
        0xA9, 0x75, 0x8D, 0xFE, 0xFF, 0xA9, 0x09, 0x8D, 0xFF, 0xFF,  // the IRQ vector to irqh
        0xA9, 0x7B, 0x8D, 0xFA, 0xFF, 0xA9, 0x09, 0x8D, 0xFB, 0xFF,  // the NMI vector to nmih
        0xA9, 0x00, 0x85, 0xFB, 0x85, 0xFC, 0x85, 0xFD,              // $FB-$FD cleared
        0x8D, 0x0E, 0xDC, 0x8D, 0x0E, 0xDD,                          // both timers A stopped
        0xA9, 0x7F, 0x8D, 0x0D, 0xDD, 0xAD, 0x0D, 0xDC, 0xAD, 0x0D, 0xDD,  // flags acknowledged
        0xA9, 0x81, 0x8D, 0x0D, 0xDC, 0x8D, 0x0D, 0xDD,              // both timers' interrupts on
        0xA9, 0x0C, 0x8D, 0x04, 0xDC, 0xA9, 0x00, 0x8D, 0x05, 0xDC,  // CIA 1's latch 12
        0xA9, c.nmiLatch, 0x8D, 0x04, 0xDD, 0xA9, 0x00, 0x8D, 0x05, 0xDD,  // CIA 2's
        0xA9, 0x19, 0x8D, 0x0E, 0xDC, 0x8D, 0x0E, 0xDD,              // loaded, one-shot, started
        0x58,                                                        // $0956 cli
        0xEA, 0xEA, 0xEA, 0xEA, 0xEA, 0xEA, 0xEA, 0xEA, 0xEA, 0xEA, 0xEA, 0xEA,  // $0957 24 NOPs
        0xEA, 0xEA, 0xEA, 0xEA, 0xEA, 0xEA, 0xEA, 0xEA, 0xEA, 0xEA, 0xEA, 0xEA,
        0x78, 0xA9, 0x37, 0x85, 0x01, 0x60,                          // sei; the ROMs back; rts
        0xE6, 0xFB, 0xAD, 0x0D, 0xDC, 0x40,                          // $0975 irqh: inc $fb, lda $dc0d, rti
        0xA5, 0xFB, 0x85, 0xFC,                                      // $097B nmih: lda $fb, sta $fc
        0xBA, 0xBD, 0x02, 0x01, 0x85, 0xFD,                          //   the pushed address's low byte to $FD
        0xAD, 0x0D, 0xDD, 0x40,                                      //   lda $dd0d, rti
    };
    ASSERT_EQ(code[0x56], 0x58);
    ASSERT_EQ(code[0x75], 0xE6);
    ASSERT_EQ(code[0x7B], 0xA5);
    std::vector<uint8_t> memory(0x10000, 0);
    std::copy(code.begin(), code.end(), memory.begin() + 0x0900);
    const RunRecord record =
        runMachine({memory.data(), 0x0900, static_cast<int32_t>(0x0900 + code.size() - 1), {}}, 0x0900, RunOptions{});
    EXPECT_EQ(record.stop, StopReason::kReturnedToBasic) << runStopLine(record);
    EXPECT_EQ(record.memory[0xFB], 1);  // the IRQ handler ran once
    EXPECT_EQ(record.memory[0xFC], c.irqsBefore);
    EXPECT_EQ(record.memory[0xFD], c.pushedLow);
  }
}

}  // namespace
}  // namespace morva
