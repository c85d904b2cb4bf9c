#include "machine/cartridge.h"

#include <gtest/gtest.h>

#include <vector>

#include "crt_images.h"
#include "machine/c64_bus.h"
#include "machine/run.h"

namespace morva {
namespace {

Cartridge cartridgeOf(const std::string& crt) {
  Cartridge cart;
  EXPECT_TRUE(readCartridge(crt, cart));
  EXPECT_EQ(cart.damage, "");
  return cart;
}

// The bus with a cartridge plugged in, the KERNAL's chips and RAM of zeros.
struct Slot {
  Cartridge cart;
  CartridgeSlot slot;
  std::vector<uint8_t> ram = std::vector<uint8_t>(0x10000, 0);
  std::vector<uint8_t> seen = std::vector<uint8_t>(0x10000, 0);
  uint64_t nextEvent = 1000;
  InputSchedule input;
  C64Bus bus;

  explicit Slot(const std::string& crt) : cart(cartridgeOf(crt)), slot(plugCartridge(cart)) {
    bus.ram = ram.data();
    bus.seen = seen.data();
    bus.nextEvent = &nextEvent;
    bus.input = &input;
    bus.vic = kernalVic();
    bus.cia1 = kernalCia1();
    bus.cia2 = kernalCia2();
    bus.cartridge = &slot;
    bankMemory(bus);
  }
};

enum Shows { kRam, kRoml, kRomh, kBasic, kIo, kChar, kKernal };

// What $8000, $A000, $D000 and $E000 show, told apart by their bytes: the
// RAM holds $11, ROML $AA, ROMH $BB; a ROM reads kRomByte.
std::vector<Shows> shownMap(Slot& s) {
  std::vector<Shows> shown;
  for (const uint16_t a : {0x8010, 0xA010, 0xD020, 0xE010}) {
    s.ram[a] = 0x11;
    const uint8_t v = s.bus.read(a);
    if (s.bus.readKind[a >> 8] == kPageIo) {
      shown.push_back(kIo);
    } else if (v == 0x11) {
      shown.push_back(kRam);
    } else if (v == 0xAA || v == 0xBB) {
      shown.push_back(v == 0xAA ? kRoml : kRomh);
    } else {
      shown.push_back(a < 0xC000 ? kBasic : a < 0xE000 ? kChar : kKernal);
    }
  }
  return shown;
}

// The C64's memory map for each setting of the processor port, in 8 KiB
// and in 16 KiB game mode.
TEST(Cartridge, GameLinesAndPortChooseWhatShows) {
  struct Case {
    uint8_t port;
    std::vector<Shows> eightK, sixteenK;
  } cases[] = {
      {0x37, {kRoml, kBasic, kIo, kKernal}, {kRoml, kRomh, kIo, kKernal}},
      {0x36, {kRam, kRam, kIo, kKernal}, {kRam, kRomh, kIo, kKernal}},
      {0x35, {kRam, kRam, kIo, kRam}, {kRam, kRam, kIo, kRam}},
      {0x34, {kRam, kRam, kRam, kRam}, {kRam, kRam, kRam, kRam}},
      {0x33, {kRoml, kBasic, kChar, kKernal}, {kRoml, kRomh, kChar, kKernal}},
      {0x32, {kRam, kRam, kChar, kKernal}, {kRam, kRomh, kChar, kKernal}},
      {0x31, {kRam, kRam, kChar, kRam}, {kRam, kRam, kRam, kRam}},
      {0x30, {kRam, kRam, kRam, kRam}, {kRam, kRam, kRam, kRam}},
  };
  const std::string sixteen = filledBank(0xAA) + filledBank(0xBB);
  Slot eightK(makeCrt(0, false, true, "8K", {{0, 0x8000, filledBank(0xAA)}}));
  Slot sixteenK(makeCrt(0, false, false, "16K", {{0, 0x8000, sixteen}}));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.port);
    eightK.bus.write(0x0001, c.port);
    sixteenK.bus.write(0x0001, c.port);
    EXPECT_EQ(shownMap(eightK), c.eightK);
    EXPECT_EQ(shownMap(sixteenK), c.sixteenK);
  }
}

// Writes into a cartridge's ROM reach the RAM below, as on the C64.
TEST(Cartridge, WritesUnderTheCartridgeReachTheRam) {
  Slot s(makeCrt(0, false, false, "16K", {{0, 0x8000, filledBank(0xAA) + filledBank(0xBB)}}));
  s.bus.write(0x8123, 1);
  s.bus.write(0xA123, 2);
  EXPECT_EQ(s.ram[0x8123], 1);
  EXPECT_EQ(s.ram[0xA123], 2);
  EXPECT_EQ(s.bus.read(0x8123), 0xAA);
  EXPECT_EQ(s.bus.read(0xA123), 0xBB);
}

// Writes to $DE00-$DEFF switch the bank of the types that have a register.
TEST(Cartridge, BankRegisterSwitchesAsTheHardwareDoes) {
  // Banks 0 to 3 filled with $10 to $13; bank 5 has no chip.
  auto banks = [] {
    std::vector<CrtChipBytes> chips;
    for (uint16_t b = 0; b < 4; ++b) chips.push_back({b, 0x8000, filledBank(static_cast<uint8_t>(0x10 + b))});
    return chips;
  };
  struct Step {
    uint16_t address;
    uint8_t value;
    uint8_t at8000, atA000;  // $11: the RAM
  };
  struct Case {
    const char* what;
    std::string crt;
    std::vector<Step> steps;
  } cases[] = {
      {"normal: no register", makeCrt(0, false, false, "N", {{0, 0x8000, filledBank(0x10) + filledBank(0x20)}}),
       {{0xDE00, 0x01, 0x10, 0x20}}},
      {"Ocean: the bank at $8000 and $A000", makeCrt(5, false, false, "O", banks()),
       {{0xDE00, 0x02, 0x12, 0x12}, {0xDEFF, 0x43, 0x13, 0x13}, {0xDE00, 0x05, 0xFF, 0xFF}, {0xDF00, 0x00, 0xFF, 0xFF},
        {0xDE00, 0x00, 0x10, 0x10}}},
      {"Magic Desk: bit 7 off", makeCrt(19, false, true, "M", banks()),
       {{0xDE00, 0x01, 0x11, 0x11}, {0xDE00, 0x83, 0x11, 0x11}, {0xDE00, 0x03, 0x13, 0x11}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Slot s(c.crt);
    s.ram[0x8000] = s.ram[0xA000] = 0x11;
    EXPECT_EQ(s.bus.read(0x8000), 0x10);
    for (const Step& step : c.steps) {
      SCOPED_TRACE(step.value);
      s.bus.write(step.address, step.value);
      EXPECT_EQ(s.bus.read(0x8000), step.at8000);
      if (c.crt[0x19] == 0) {  // 16 KiB mode
        EXPECT_EQ(s.bus.read(0xA000), step.atA000);
      }
    }
  }
}

TEST(Cartridge, TypesTheMachineDoesNotRun) {
  struct Case {
    uint16_t hardware;
    bool exrom, game;
    const char* problem;
  } cases[] = {
      {0, false, true, ""},
      {0, false, false, ""},
      {5, false, false, ""},
      {19, false, true, ""},
      {32, true, false, "cartridge type 32 (EasyFlash) is not run by the machine"},
      {38, false, false, "cartridge type 38 (MMC Replay) is not run by the machine"},
      {0, true, false, "cartridge type 0 (Normal cartridge) in Ultimax mode is not run by the machine"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.problem);
    EXPECT_EQ(cartridgeRunProblem(cartridgeOf(makeCrt(c.hardware, c.exrom, c.game, "X", {{0, 0x8000, "ab"}}))),
              c.problem);
  }
}

// A run from the cold start: the state the KERNAL's reset leaves, then a
// bank switch that the very next instruction fetch sees.
TEST(Cartridge, RunStartsAsTheKernalsResetAndFollowsTheBank) {
  const std::string bank0Code = {
      '\x08', '\x68',          // $8009 php, pla
      '\x85', '\x03',          //       sta $03
      '\xBA',                  //       tsx
      '\x86', '\x02',          //       stx $02
      '\xA9', '\x01',          //       lda #$01
      '\x8D', '\x00', '\xDE',  //       sta $DE00: bank 1 from the next fetch on
  };
  std::string bank1 = filledBank(0x5A);
  const std::string bank1Code = {
      '\xAD', '\x00', '\x80',  // $8015 lda $8000
      '\x85', '\x04',          //       sta $04
      '\x4C', '\x1A', '\x80',  // $801A jmp $801A
  };
  bank1.replace(0x15, bank1Code.size(), bank1Code);
  struct Case {
    const char* what;
    bool kernalForm;
    uint8_t flags;       // as PHP pushed them
    uint8_t irqVector;   // $0314: set by the KERNAL only on the way through BASIC's cold start
    StopReason stop;     // jmp * with interrupts off loops on itself; with the timer on it waits
  } cases[] = {
      {"the KERNAL's mark: straight from the reset", true, 0x37, 0x00, StopReason::kLoopsOnItself},
      {"ASCII mark: after the KERNAL's set-up", false, 0x30, 0x31, StopReason::kBudgetSpent},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Cartridge cart = cartridgeOf(makeCrt(
        5, false, false, "RUN", {{0, 0x8000, cbm80Rom(0x8009, 0x8009, bank0Code, c.kernalForm)}, {1, 0x8000, bank1}}));
    std::vector<uint8_t> memory(0x10000, 0);
    RunProgram program{memory.data(), 0x8000, 0x9FFF, std::string()};
    program.cartridge = &cart;
    RunOptions options;
    options.cycles = 100000;
    const RunRecord record = runMachine(program, 0x8009, options);
    EXPECT_EQ(record.stop, c.stop);
    EXPECT_EQ(record.memory[0x02], 0xFF);  // the stack pointer
    EXPECT_EQ(record.memory[0x03], c.flags);
    EXPECT_EQ(record.memory[0x04], 0x5A);  // read from bank 1
    EXPECT_EQ(record.memory[0x0314], c.irqVector);
    EXPECT_EQ(record.memory[0x8009], 0x00);  // the cartridge is no RAM: nothing copied there
    EXPECT_NE(record.seen[0x801A] & kSeenExecuted, 0);
  }
}

}  // namespace
}  // namespace morva
