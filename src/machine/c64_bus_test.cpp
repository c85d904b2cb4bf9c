#include "machine/c64_bus.h"

#include <gtest/gtest.h>

#include <vector>

namespace morva {
namespace {

struct Map {
  std::vector<uint8_t> ram = std::vector<uint8_t>(0x10000, 0);
  std::vector<uint8_t> seen = std::vector<uint8_t>(0x10000, 0);
  uint64_t nextEvent = 1000;
  InputSchedule input;
  C64Bus bus;

  Map() {
    bus.ram = ram.data();
    bus.seen = seen.data();
    bus.nextEvent = &nextEvent;
    bus.input = &input;
    bus.clock = 100;
    bus.vic = kernalVic();
    bus.cia1 = kernalCia1();
    bus.cia2 = kernalCia2();
    bankMemory(bus);
  }
};

// The screen the report reads back is the one the VIC shows: its bank from
// CIA 2's port A, its matrix and character set from $D018.
TEST(C64Bus, TheShownScreenFollowsTheVic) {
  struct Case {
    const char* what;
    uint8_t d018, portA, directionA;
    uint16_t matrix;
    CharacterSet set;
  } cases[] = {
      {"as the KERNAL leaves it", 0x15, 0x17, 0x3F, 0x0400, CharacterSet::kUpperCase},
      {"after CHR$(14)", 0x17, 0x17, 0x3F, 0x0400, CharacterSet::kLowerCase},
      {"matrix at $3C00", 0xF5, 0x17, 0x3F, 0x3C00, CharacterSet::kUpperCase},
      {"bank 2, lower case ROM", 0x37, 0x15, 0x3F, 0x8C00, CharacterSet::kLowerCase},
      {"bank 3 has no ROM characters", 0x07, 0x14, 0x3F, 0xC000, CharacterSet::kUpperCase},
      {"bank 1 has none either", 0x17, 0x16, 0x3F, 0x4400, CharacterSet::kUpperCase},
      {"characters from RAM", 0x1C, 0x17, 0x3F, 0x0400, CharacterSet::kUpperCase},
      {"port bits as inputs read 1: bank 0", 0x17, 0x00, 0x00, 0x0400, CharacterSet::kLowerCase},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Map m;
    m.bus.vic.registers[0x18] = c.d018;
    m.bus.cia2.portA = c.portA;
    m.bus.cia2.directionA = c.directionA;
    const ShownScreen shown = shownScreen(m.bus);
    EXPECT_EQ(shown.matrix, c.matrix);
    EXPECT_EQ(shown.set, c.set);
  }
}

// What $A000, $D000 and $E000 show for each setting of the banking lines.
TEST(C64Bus, BankingLinesChooseWhatShows) {
  enum Shows { kRam, kBasic, kKernal, kIo, kChar };
  struct Case {
    uint8_t port;
    Shows a000, d000, e000;
  } cases[] = {
      {0x37, kBasic, kIo, kKernal}, {0x36, kRam, kIo, kKernal}, {0x35, kRam, kIo, kRam},  {0x34, kRam, kRam, kRam},
      {0x33, kBasic, kChar, kKernal}, {0x32, kRam, kChar, kKernal}, {0x31, kRam, kChar, kRam}, {0x30, kRam, kRam, kRam},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.port);
    Map m;
    m.ram[0xA010] = 0x11;
    m.ram[0xD020] = 0x22;
    m.ram[0xE000] = 0x33;
    m.bus.write(0x0001, c.port);
    EXPECT_EQ(m.bus.read(0x0001), c.port);
    auto shown = [&](uint16_t a, uint8_t ramByte) -> Shows {
      const uint8_t v = m.bus.read(a);
      if (v == ramByte) return kRam;
      if (m.bus.readKind[a >> 8] == kPageIo) return kIo;
      if (v != kRomByte) return kRam;
      return a < 0xC000 ? kBasic : a < 0xE000 ? kChar : kKernal;
    };
    EXPECT_EQ(shown(0xA010, 0x11), c.a000);
    EXPECT_EQ(shown(0xD020, 0x22), c.d000);
    EXPECT_EQ(shown(0xE000, 0x33), c.e000);
    EXPECT_EQ(romVisible(m.bus, 0xFFD2), c.e000 == kKernal);
  }
}

TEST(C64Bus, PortInputsReadTheirPullUps) {
  Map m;
  m.bus.write(0x0001, 0x30);  // all three banking lines low...
  m.bus.write(0x0000, 0x28);  // ...but now inputs, pulled high
  EXPECT_EQ(m.bus.read(0x0000), 0x28);
  EXPECT_EQ(m.bus.read(0x0001), 0x37);
  EXPECT_TRUE(romVisible(m.bus, 0xA000));
  EXPECT_TRUE(romVisible(m.bus, 0xE000));
  EXPECT_EQ(m.bus.readKind[0xD0], kPageIo);
  EXPECT_EQ(m.ram[0x0000], 0x28);  // the RAM below takes the writes too
  EXPECT_EQ(m.ram[0x0001], 0x30);
}

// The lines without pull-ups: the cassette write line keeps its last level,
// the motor line reads low, and the unconnected bits 6 and 7 keep the
// charge of their last output until it fades.
TEST(C64Bus, PortInputsWithoutPullUps) {
  struct Case {
    const char* name;
    uint8_t direction, data, directionAfter;
    uint64_t wait;
    uint8_t reads;
  } cases[] = {
      {"all driven high, then inputs", 0xFF, 0xFF, 0x00, 0, 0xDF},
      {"the charge is there just before it fades", 0xFF, 0xFF, 0x00, kPortChargeFades - 1, 0xDF},
      {"then bits 6 and 7 read 0", 0xFF, 0xFF, 0x00, kPortChargeFades, 0x1F},
      {"all driven low, then inputs", 0xFF, 0x00, 0x00, 0, 0x17},
      {"data written to inputs charges nothing", 0x3F, 0xFF, 0x3F, 0, 0x3F},
      {"bit 7 alone driven", 0x80, 0x80, 0x00, 0, 0x97},
      {"bit 6 driven, kept an output", 0x40, 0x40, 0x40, kPortChargeFades, 0x57},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Map m;
    m.bus.write(0x0000, c.direction);
    m.bus.write(0x0001, c.data);
    m.bus.clock += 1000;  // the charge fades from the line's last output, not from the write
    m.bus.write(0x0000, c.directionAfter);
    m.bus.clock += c.wait;
    EXPECT_EQ(m.bus.read(0x0001), c.reads);
    EXPECT_EQ(m.bus.read(0x0000), c.directionAfter);
  }
}

// Each access of an instruction reaches a chip in its own cycle: the
// opcode in the first, an operand byte in the cycle after, a data read in
// the last, a read-modify-write's read three cycles before the end.  A
// running timer shows it: it counts down once a cycle.
TEST(C64Bus, IoAccessesTakeTheirOwnCycle) {
  Map m;
  m.bus.cia1.timerA = {0x1000, 0x1000, 0x01, 0};
  m.bus.write(0xDC0E, 0x01);  // running steadily long before cycle 200
  catchUpCia(m.bus.cia1, 150);
  const uint8_t at150 = m.bus.cia1.timerA.counter & 0xFF;
  auto countedSince150 = [&](uint8_t low) { return static_cast<int>(at150 - low); };
  m.bus.clock = 200;  // an instruction starting at cycle 200, its opcode at $DC03
  m.bus.fetchOpcode(0xDC03);
  m.bus.clock = 204;  // the step adds its cycles before it reads the operand
  EXPECT_EQ(countedSince150(m.bus.fetch(0xDC04)), 51);
  EXPECT_EQ(countedSince150(m.bus.read(0xDC04)), 53);
  m.bus.clock = 210;  // a read-modify-write ending at 210
  EXPECT_EQ(countedSince150(m.bus.readToModify(0xDC04)), 57);
  EXPECT_EQ(countedSince150(m.bus.read(0xDC04)), 59);
}

// A visible ROM reads as kRomByte, but for the vectors programs take from it.
TEST(C64Bus, RomReadsGiveTheFixedByteAndTheVectors) {
  struct Case {
    uint16_t address;
    uint8_t value;
  } cases[] = {{0xFFFA, 0x43}, {0xFFFB, 0xFE}, {0xFFFC, 0xE2}, {0xFFFD, 0xFC}, {0xFFFE, 0x48}, {0xFFFF, 0xFF},
               {0xA000, 0x94}, {0xA001, 0xE3}, {0xA002, 0x7B}, {0xA003, 0xE3}, {0xA004, kRomByte},
               {0xE000, kRomByte}, {0xFFD2, kRomByte}, {0xBFFF, kRomByte}};
  for (const auto& c : cases) {
    Map m;
    m.ram[c.address] = 0x5A;
    EXPECT_EQ(m.bus.read(c.address), c.value) << c.address;
    m.bus.write(0x0001, 0x34);
    EXPECT_EQ(m.bus.read(c.address), 0x5A) << c.address;
  }
}

// Writes under a ROM reach the RAM; writes to visible I/O reach only the chips.
TEST(C64Bus, WritesReachRamUnderRomButNotUnderIo) {
  Map m;
  m.bus.write(0xA123, 1);
  m.bus.write(0xE123, 2);
  m.bus.write(0xD020, 0x05);
  m.bus.write(0xD800, 0xF7);
  EXPECT_EQ(m.ram[0xA123], 1);
  EXPECT_EQ(m.ram[0xE123], 2);
  EXPECT_EQ(m.ram[0xD020], 0);
  EXPECT_EQ(m.bus.read(0xD020) & 0x0F, 0x05);
  EXPECT_EQ(m.bus.read(0xD060) & 0x0F, 0x05);  // the VIC's registers repeat every 64 bytes
  EXPECT_EQ(m.bus.read(0xD800), 0x07);         // colour RAM keeps four bits
  // The border and colour RAM change no event; the raster compare line does,
  // and the loop looks at the chips again.
  EXPECT_EQ(m.nextEvent, 1000u);
  m.bus.write(0xD012, 0x80);
  EXPECT_EQ(m.nextEvent, 0u);
  m.bus.write(0x0001, 0x34);
  m.bus.write(0xD020, 0x09);
  EXPECT_EQ(m.ram[0xD020], 0x09);
  EXPECT_EQ(m.bus.read(0xD020), 0x09);
  EXPECT_EQ(m.seen[0xD020], kSeenRead | kSeenWritten);
}

// INC $D019 writes the value it read before the new one: that write
// acknowledges the raster interrupt, as on the C64.
TEST(C64Bus, ReadModifyWriteAcknowledgesTheRasterInterrupt) {
  Map m;
  m.bus.vic.latch = 0x01;
  m.bus.vic.registers[0x1A] = 0x01;
  ASSERT_TRUE(vicIrq(m.bus.vic));
  const uint8_t old = m.bus.read(0xD019);
  m.bus.modify(0xD019, old, static_cast<uint8_t>(old + 1));
  EXPECT_FALSE(vicIrq(m.bus.vic));
}

TEST(C64Bus, KeyboardAndJoysticksOnTheCiaPorts) {
  Map m;
  m.input = typedInput("a");
  m.bus.clock = kPressInterval + 10;  // the key A held
  m.bus.write(0xDC00, 0xFD);          // column 1 (A is row 2)
  EXPECT_EQ(m.bus.read(0xDC01), 0xFB);
  m.bus.write(0xDC00, 0xFE);
  EXPECT_EQ(m.bus.read(0xDC01), 0xFF);
  m.bus.clock = kPressInterval + kFireDelay + 10;  // fire held on both ports
  m.bus.write(0xDC00, 0xFF);
  EXPECT_EQ(m.bus.read(0xDC00) & 0x10, 0x00);
  EXPECT_EQ(m.bus.read(0xDC01) & 0x10, 0x00);
}

}  // namespace
}  // namespace morva
