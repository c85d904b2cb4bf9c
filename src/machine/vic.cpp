#include "machine/vic.h"

#include "machine/pal.h"

namespace morva {
namespace {

constexpr unsigned kControl = 0x11;
constexpr unsigned kRaster = 0x12;
constexpr unsigned kLatch = 0x19;
constexpr unsigned kEnable = 0x1A;
constexpr uint8_t kRasterBit = 0x01;

// The cycles from frame start to the first cycle of the compare line.
uint64_t compareOffset(const Vic& vic) { return vic.compareLine * kCyclesPerLine; }

// The first cycle after `after` at which the raster reaches the compare
// line, or kNoEvent for a line the raster never reaches.
uint64_t nextMatch(const Vic& vic, uint64_t after) {
  if (vic.compareLine >= kLinesPerFrame) return kNoEvent;
  const uint64_t into = (after + vic.phase) % kCyclesPerFrame;
  uint64_t wait = (compareOffset(vic) + kCyclesPerFrame - into) % kCyclesPerFrame;
  if (wait == 0) wait = kCyclesPerFrame;
  return after + wait;
}

void setCompareLine(Vic& vic, uint16_t line, uint64_t now) {
  const bool moved = line != vic.compareLine;
  vic.compareLine = line;
  if (moved && rasterLine(vic, now) == line) vic.latch |= kRasterBit;
}

}  // namespace

unsigned rasterLine(const Vic& vic, uint64_t now) {
  return static_cast<unsigned>(((now + vic.phase) % kCyclesPerFrame) / kCyclesPerLine);
}

void catchUpVic(Vic& vic, uint64_t now) {
  if (now <= vic.time) return;
  if (nextMatch(vic, vic.time) <= now) vic.latch |= kRasterBit;
  vic.time = now;
}

uint8_t readTimedVic(Vic& vic, unsigned reg, uint64_t now) {
  switch (reg) {
    case kControl:
      return static_cast<uint8_t>((vic.registers[kControl] & 0x7F) | ((rasterLine(vic, now) >> 1) & 0x80));
    case kRaster:
      return static_cast<uint8_t>(rasterLine(vic, now) & 0xFF);
    case kLatch:
      catchUpVic(vic, now);
      return static_cast<uint8_t>(kVicUnusedBits[kLatch] | vic.latch | (vicIrq(vic) ? 0x80 : 0x00));
    default:
      return static_cast<uint8_t>(vic.registers[reg] | kVicUnusedBits[reg]);
  }
}

bool writeTimedVic(Vic& vic, unsigned reg, uint8_t value, uint64_t now) {
  switch (reg) {
    case kControl:
      catchUpVic(vic, now);
      vic.registers[reg] = value;
      setCompareLine(vic, static_cast<uint16_t>((vic.compareLine & 0xFF) | ((value & 0x80) << 1)), now);
      break;
    case kRaster:
      catchUpVic(vic, now);
      vic.registers[reg] = value;
      setCompareLine(vic, static_cast<uint16_t>((vic.compareLine & 0x100) | value), now);
      break;
    case kLatch:
      catchUpVic(vic, now);
      vic.latch &= static_cast<uint8_t>(~value & 0x0F);
      break;
    default:
      vic.registers[reg] = value;  // $D01A: which latch bits pull the IRQ line
      break;
  }
  return true;
}

bool vicIrq(const Vic& vic) { return (vic.latch & vic.registers[kEnable] & 0x0F) != 0; }

uint64_t vicNextEvent(const Vic& vic) {
  if ((vic.registers[kEnable] & kRasterBit) == 0) return kNoEvent;
  return nextMatch(vic, vic.time);
}

Vic kernalVic() {
  Vic vic;
  // What the KERNAL writes to $D000-$D02E at start-up: sprites off at 0,0,
  // 25 rows of text scrolled by 3 with compare line $137, 40 columns,
  // screen $0400 and characters $1000, the four latch bits acknowledged;
  // border, background and the sprite colours (sprite 7's is the byte
  // after the KERNAL's table, $4C).
  vic.registers[kControl] = 0x9B;
  vic.registers[kRaster] = 0x37;
  vic.compareLine = 0x137;
  vic.registers[0x16] = 0x08;
  vic.registers[0x18] = 0x14;
  constexpr std::array<uint8_t, 15> kColours = {0x0E, 0x06, 0x01, 0x02, 0x03, 0x04, 0x00, 0x01,
                                                0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x4C};
  for (unsigned i = 0; i < kColours.size(); ++i) vic.registers[0x20 + i] = kColours[i];
  return vic;
}

}  // namespace morva
