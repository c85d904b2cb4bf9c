// The C64's memory map as the 6510 sees it: 64 KiB of RAM, the processor
// port at $00/$01 whose banking lines decide where the BASIC, KERNAL and
// character ROMs and the I/O chips show, and the chips behind $D000-$DFFF.
//
// No ROM image ships with MORVA: a read of a visible ROM gives kRomByte,
// except for the vectors programs read from it (the hardware vectors at
// $FFFA-$FFFF and BASIC's start vectors at $A000-$A003), which give the
// real ROMs' values.  The machine carries out the routines a program calls
// in the ROMs by name instead (rom_calls.h).
#pragma once

#include <array>
#include <cstdint>

#include "machine/cartridge.h"
#include "machine/cia.h"
#include "machine/input.h"
#include "machine/run_record.h"
#include "machine/screen.h"
#include "machine/sid.h"
#include "machine/vic.h"

namespace morva {

// What a read of a visible ROM gives: RTS, so that a copy of the ROMs made
// by the program returns from any routine it calls in it, as the machine's
// own ROM calls do for an address it does not know.
constexpr uint8_t kRomByte = 0x60;

// What a page of the address space shows the processor.
enum : uint8_t {
  kPageRam,
  kPageRom,   // BASIC, KERNAL or character ROM: reads give kRomByte, writes reach the RAM below
  kPageIo,    // the chips, colour RAM and the open I/O areas; writes do not reach the RAM below
  kPagePort,  // the zero page, with the processor port at $00 and $01
  kPageCartridge,  // a cartridge's ROML or ROMH: reads give its bank's bytes, writes reach the RAM below
};

// The processor port's lines as the C64 starts: bits 0-2 (LORAM, HIRAM,
// CHAREN) and the cassette lines.  An input bit reads its pull-up on bits
// 0-2 and on the cassette sense, bit 4 (no button pressed); the cassette
// write line, bit 3, keeps the level it was last driven to; the motor
// line, bit 5, reads low; bits 6 and 7 lead nowhere and read the charge
// their last output left on them until it fades, then 0.
constexpr uint8_t kPortDirectionAtStart = 0x2F;
constexpr uint8_t kPortDataAtStart = 0x37;
constexpr uint8_t kPortPullUps = 0x17;
constexpr uint8_t kPortMotor = 0x20;
constexpr uint8_t kPortUnconnected = 0xC0;
constexpr uint64_t kPortChargeFades = 350'000;  // cycles, about a third of a second

struct C64Bus {
  uint64_t clock = 0;
  uint8_t* ram = nullptr;   // 64 KiB
  uint8_t* seen = nullptr;  // 64 KiB of kSeen flags
  // The loop's next event: an access that may change an interrupt line or
  // a chip's next event sets it to now, so that the loop looks again.
  uint64_t* nextEvent = nullptr;
  const InputSchedule* input = nullptr;

  std::array<uint8_t, 256> readKind{};
  std::array<uint8_t, 256> writeKind{};
  uint8_t portDirection = kPortDirectionAtStart;
  uint8_t portData = kPortDataAtStart;
  uint8_t portPins = kPortDataAtStart;  // the level each line was last driven to
  uint8_t portCharge = 0;               // bits 6 and 7: the charge the last output left
  uint64_t portChargeEnd[2] = {};       // when the charge of bit 6, of bit 7, has faded
  std::array<uint8_t, 1024> colour{};  // four bits each
  Vic vic;
  Cia cia1;
  Cia cia2;
  Sid sid;
  // The cartridge in the expansion port (nullptr: none), and the 8 KiB its
  // kPageCartridge pages show at $8000 and at $A000.
  CartridgeSlot* cartridge = nullptr;
  const uint8_t* roml = nullptr;
  const uint8_t* romh = nullptr;

  // RAM, or the zero page past the port: the loops that wait on a
  // zero-page cell the interrupt sets take it without a call.
  // Where the opcode of an instruction in I/O was read, and in which cycle.
  uint16_t opcodeAt = 0;
  uint64_t opcodeCycle = 0;

  static bool isRam(uint8_t kind, uint16_t a) { return kind == kPageRam || (kind == kPagePort && a > 1); }
  uint8_t fetchOpcode(uint16_t a) { return isRam(readKind[a >> 8], a) ? ram[a] : fetchOpcodeOther(a); }
  uint8_t fetch(uint16_t a) { return isRam(readKind[a >> 8], a) ? ram[a] : fetchOther(a); }
  uint8_t read(uint16_t a) {
    seen[a] |= kSeenRead;
    return isRam(readKind[a >> 8], a) ? ram[a] : readOther(a);
  }
  void write(uint16_t a, uint8_t v) {
    seen[a] |= kSeenWritten;
    if (isRam(writeKind[a >> 8], a)) {
      ram[a] = v;
    } else {
      writeOther(a, v);
    }
  }
  // A read-modify-write reads three cycles before its end and writes twice:
  // the old value, then the new one; the I/O chips see both writes (INC
  // $D019 acknowledges the raster interrupt so).
  uint8_t readToModify(uint16_t a) {
    seen[a] |= kSeenRead;
    return isRam(readKind[a >> 8], a) ? ram[a] : readOther(a, 3);
  }
  void modify(uint16_t a, uint8_t old, uint8_t now) {
    if (writeKind[a >> 8] == kPageIo) {
      seen[a] |= kSeenWritten;
      writeOther(a, old, 2);
    }
    write(a, now);
  }

  // The accesses of an instruction's last cycle, or of one so many cycles
  // before its end.
  uint8_t readOther(uint16_t a, unsigned cyclesBeforeEnd = 1);
  void writeOther(uint16_t a, uint8_t v, unsigned cyclesBeforeEnd = 1);
  uint8_t fetchOther(uint16_t a);
  uint8_t fetchOpcodeOther(uint16_t a);
};

// What $01 reads: the outputs as written, the inputs as above.
uint8_t portValue(const C64Bus& bus);

// The processor port written: $00 the direction, $01 the data.
void writePort(C64Bus& bus, uint16_t a, uint8_t v);

// Sets the pages' kinds from the banking lines (LORAM, HIRAM, CHAREN) and
// the cartridge's EXROM and GAME lines and bank.
void bankMemory(C64Bus& bus);

// The screen as the VIC shows it: the video matrix that $D018's top four
// bits pick in the 16 KiB bank of CIA 2's port A, and the set of the
// character ROM when the characters come from it ($1000-$1FFF of banks 0
// and 2); characters from RAM are read as the upper case set.
struct ShownScreen {
  uint16_t matrix = 0x0400;
  CharacterSet set = CharacterSet::kUpperCase;
};
ShownScreen shownScreen(const C64Bus& bus);

// True while the address shows a ROM: executing it calls a ROM routine.
inline bool romVisible(const C64Bus& bus, uint16_t a) { return bus.readKind[a >> 8] == kPageRom; }

// A word as the processor reads it, through the map (ROM vectors included),
// without marking it read.
uint16_t peekWord(C64Bus& bus, uint16_t a);

}  // namespace morva
