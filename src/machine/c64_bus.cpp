#include "machine/c64_bus.h"

namespace morva {

namespace {

// The ROM bytes a read does give: the vectors programs take from the ROMs.
struct RomWord {
  uint16_t address;
  uint16_t value;
};

constexpr RomWord kRomVectors[] = {
    {0xA000, 0xE394},  // BASIC cold start
    {0xA002, 0xE37B},  // BASIC warm start
    {0xFFFA, 0xFE43},  // NMI
    {0xFFFC, 0xFCE2},  // reset
    {0xFFFE, 0xFF48},  // IRQ and BRK
};

uint8_t romByte(uint16_t a) {
  for (const RomWord& v : kRomVectors) {
    if (a == v.address) return static_cast<uint8_t>(v.value);
    if (a == v.address + 1) return static_cast<uint8_t>(v.value >> 8);
  }
  return kRomByte;
}

// Where the chips sit in $D000-$DFFF, each repeated over its area.
enum class Chip : uint8_t { kVic, kSid, kColour, kCia1, kCia2, kOpen };

Chip chipAt(uint16_t a) {
  constexpr Chip kByQuarterK[16] = {Chip::kVic,    Chip::kVic,    Chip::kVic,    Chip::kVic,
                                    Chip::kSid,    Chip::kSid,    Chip::kSid,    Chip::kSid,
                                    Chip::kColour, Chip::kColour, Chip::kColour, Chip::kColour,
                                    Chip::kCia1,   Chip::kCia2,   Chip::kOpen,   Chip::kOpen};
  return kByQuarterK[(a >> 8) & 0x0F];
}

// What the open I/O areas at $DE00-$DFFF read with no cartridge.
constexpr uint8_t kOpenIoByte = 0xFF;

constexpr unsigned kInterruptControl = 0x0D;
constexpr uint16_t kIo2 = 0xDF00;
constexpr uint16_t kRomlStart = 0x8000;
constexpr uint16_t kRomhStart = 0xA000;

uint8_t readIo(C64Bus& bus, uint16_t a, uint64_t now) {
  switch (chipAt(a)) {
    case Chip::kVic: return readVic(bus.vic, a, now);
    case Chip::kSid: return readSid(bus.sid, a, now);
    case Chip::kColour: return bus.colour[a & 0x3FF] & 0x0F;
    case Chip::kCia1: {
      // Port A: the columns the program drives and joystick 2; port B: the
      // keyboard's rows for those columns and joystick 1.
      const InputAt held = inputAt(*bus.input, now);
      const KeyMatrix matrix = inputMatrix(held);
      const uint8_t joystick = joystickPins(held);
      const CiaPins pins = {static_cast<uint8_t>(joystick & matrixColumns(matrix, ciaPortB(bus.cia1))),
                            static_cast<uint8_t>(joystick & matrixRows(matrix, ciaPortA(bus.cia1)))};
      if ((a & 0x0F) == kInterruptControl) *bus.nextEvent = 0;  // reading it acknowledges
      return readCia(bus.cia1, a, now, pins);
    }
    case Chip::kCia2:
      if ((a & 0x0F) == kInterruptControl) *bus.nextEvent = 0;
      return readCia(bus.cia2, a, now, {serialBusPins(bus.cia2), 0xFF});
    case Chip::kOpen: return kOpenIoByte;
  }
  return kOpenIoByte;
}

void writeIo(C64Bus& bus, uint16_t a, uint8_t v, uint64_t now) {
  switch (chipAt(a)) {
    case Chip::kVic:
      if (!writeVic(bus.vic, a, v, now)) return;
      break;
    case Chip::kSid: writeSid(bus.sid, a, v); return;
    case Chip::kColour: bus.colour[a & 0x3FF] = v & 0x0F; return;
    case Chip::kCia1: writeCia(bus.cia1, a, v, now); break;
    case Chip::kCia2: writeCia(bus.cia2, a, v, now); break;
    case Chip::kOpen:
      // I/O 1: the cartridge's bank register.
      if (a < kIo2 && bus.cartridge != nullptr && writeBankRegister(*bus.cartridge, v)) bankMemory(bus);
      return;
  }
  *bus.nextEvent = 0;  // an interrupt line or a next event may have changed
}

}  // namespace

uint8_t portValue(const C64Bus& bus) {
  const uint8_t inputs = static_cast<uint8_t>(~bus.portDirection);
  uint8_t v = static_cast<uint8_t>((bus.portData & bus.portDirection) | (inputs & (bus.portPins | kPortPullUps)));
  v &= static_cast<uint8_t>(~(inputs & (kPortMotor | kPortUnconnected)));
  for (unsigned k = 0; k < 2; ++k) {
    const uint8_t bit = static_cast<uint8_t>(0x40 << k);
    if ((inputs & bit) != 0 && bus.clock < bus.portChargeEnd[k]) v |= bus.portCharge & bit;
  }
  return v;
}

void writePort(C64Bus& bus, uint16_t a, uint8_t v) {
  const uint64_t fades = bus.clock + kPortChargeFades;
  // An unconnected line charges while it drives, and keeps that charge a
  // while once it becomes an input.
  const uint8_t charging = a == 0 ? static_cast<uint8_t>(bus.portDirection & ~v) : bus.portDirection;
  const uint8_t level = a == 0 ? bus.portData : v;
  for (unsigned k = 0; k < 2; ++k) {
    const uint8_t bit = static_cast<uint8_t>(0x40 << k);
    if ((charging & bit) == 0) continue;
    bus.portCharge = static_cast<uint8_t>((bus.portCharge & ~bit) | (level & bit));
    bus.portChargeEnd[k] = fades;
  }
  if (a == 0) {
    bus.portDirection = v;
  } else {
    bus.portData = v;
  }
  bus.portPins = static_cast<uint8_t>((bus.portPins & ~bus.portDirection) | (bus.portData & bus.portDirection));
  bankMemory(bus);
}

void bankMemory(C64Bus& bus) {
  const uint8_t lines = portValue(bus) & 0x07;
  const bool loram = (lines & 0x01) != 0;
  const bool hiram = (lines & 0x02) != 0;
  const bool charen = (lines & 0x04) != 0;
  const uint8_t basic = loram && hiram ? kPageRom : kPageRam;
  const uint8_t kernal = hiram ? kPageRom : kPageRam;
  const CartridgeMap cartridge = bus.cartridge == nullptr ? CartridgeMap{} : cartridgeMap(*bus.cartridge, loram, hiram);
  const uint8_t characters = cartridge.noCharacterRom ? kPageRam : kPageRom;
  const uint8_t chips = !loram && !hiram ? uint8_t{kPageRam} : charen ? uint8_t{kPageIo} : characters;
  bus.readKind.fill(kPageRam);
  bus.writeKind.fill(kPageRam);
  bus.readKind[0] = bus.writeKind[0] = kPagePort;
  for (unsigned page = 0xA0; page < 0xC0; ++page) bus.readKind[page] = basic;
  for (unsigned page = 0xD0; page < 0xE0; ++page) {
    bus.readKind[page] = chips;
    bus.writeKind[page] = chips == kPageIo ? kPageIo : kPageRam;
  }
  for (unsigned page = 0xE0; page < 0x100; ++page) bus.readKind[page] = kernal;
  auto show = [&bus](unsigned first, const uint8_t* image) {
    if (image == nullptr) return;
    for (unsigned page = first; page < first + kCartridgeBankSize / 256; ++page) bus.readKind[page] = kPageCartridge;
  };
  show(0x80, bus.roml = cartridge.roml);
  show(0xA0, bus.romh = cartridge.romh);
}

uint8_t C64Bus::readOther(uint16_t a, unsigned cyclesBeforeEnd) {
  switch (readKind[a >> 8]) {
    case kPageRom: return romByte(a);
    case kPageCartridge: return a < kRomhStart ? roml[a - kRomlStart] : romh[a - kRomhStart];
    case kPageIo: return readIo(*this, a, clock - cyclesBeforeEnd);
    case kPagePort:
      if (a == 0) return portDirection;
      if (a == 1) return portValue(*this);
      return ram[a];
    default: return ram[a];
  }
}

uint8_t C64Bus::fetchOther(uint16_t a) {
  if (readKind[a >> 8] != kPageIo) return readOther(a);
  // An instruction's byte in I/O is read in its own cycle: the opcode's
  // and then one a byte.
  const uint16_t offset = static_cast<uint16_t>(a - opcodeAt);
  return readIo(*this, a, offset <= 2 ? opcodeCycle + offset : clock - 1);
}

uint8_t C64Bus::fetchOpcodeOther(uint16_t a) {
  opcodeAt = a;
  opcodeCycle = clock;
  return readKind[a >> 8] == kPageIo ? readIo(*this, a, clock) : readOther(a);
}

void C64Bus::writeOther(uint16_t a, uint8_t v, unsigned cyclesBeforeEnd) {
  if (writeKind[a >> 8] == kPageIo) return writeIo(*this, a, v, clock - cyclesBeforeEnd);
  // The port; the RAM at $00 and $01 takes the write too.
  ram[a] = v;
  if (a <= 1) writePort(*this, a, v);
}

uint16_t peekWord(C64Bus& bus, uint16_t a) {
  const uint16_t next = static_cast<uint16_t>(a + 1);
  auto peek = [&](uint16_t at) { return bus.readKind[at >> 8] == kPageRam ? bus.ram[at] : bus.readOther(at); };
  const uint8_t low = peek(a);
  return static_cast<uint16_t>(low | (peek(next) << 8));
}

ShownScreen shownScreen(const C64Bus& bus) {
  // Port A's bits 0 and 1 select the bank inverted; an input bit reads 1.
  const uint8_t port = static_cast<uint8_t>(bus.cia2.portA | ~bus.cia2.directionA);
  const unsigned bank = 3u - (port & 3u);
  const uint8_t pointers = bus.vic.registers[0x18];
  ShownScreen screen;
  screen.matrix = static_cast<uint16_t>(bank * 0x4000 + (pointers >> 4) * 0x0400);
  const unsigned characters = (pointers >> 1) & 7u;  // in 2 KiB steps
  const bool fromRom = (bank == 0 || bank == 2) && (characters == 2 || characters == 3);
  if (fromRom && characters == 3) screen.set = CharacterSet::kLowerCase;
  return screen;
}

}  // namespace morva
