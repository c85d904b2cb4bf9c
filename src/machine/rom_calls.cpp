#include "machine/rom_calls.h"

#include <algorithm>
#include <array>
#include <cstdio>

#include "machine/basic_interpreter.h"
#include "machine/c64_machine.h"
#include "machine/c64_ram.h"
#include "machine/keyboard.h"
#include "machine/pal.h"
#include "machine/screen.h"

namespace morva {

const uint16_t kKernalVectors[16] = {0xEA31, 0xFE66, 0xFE47, 0xF34A, 0xF291, 0xF20E, 0xF250, 0xF333,
                                     0xF157, 0xF1CA, 0xF6ED, 0xF13E, 0xF32F, 0xFE66, 0xF4A5, 0xF5ED};

namespace {

using R = RomRoutine;

// Where the KERNAL keeps what the routines here read and write.
constexpr uint16_t kStatus = 0x90;
constexpr uint16_t kFilesOpen = 0x98;
constexpr uint16_t kInputDevice = 0x99;
constexpr uint16_t kOutputDevice = 0x9A;
constexpr uint16_t kMessages = 0x9D;
constexpr uint16_t kJiffies = 0xA0;  // $A0-$A2, high byte first
constexpr uint16_t kNameLength = 0xB7;
constexpr uint16_t kLogicalFile = 0xB8;
constexpr uint16_t kSecondary = 0xB9;
constexpr uint16_t kDevice = 0xBA;
constexpr uint16_t kNamePointer = 0xBB;
constexpr uint16_t kLoadAddress = 0xC3;
constexpr uint16_t kKeyCount = 0xC6;
constexpr uint16_t kLinePointer = 0xD1;
constexpr uint16_t kColourPointer = 0xF3;
constexpr uint16_t kKeyBuffer = 0x0277;
constexpr uint16_t kFileNumbers = 0x0259;  // ten logical files,
constexpr uint16_t kFileDevices = 0x0263;  // their devices
constexpr uint16_t kFileSecondaries = 0x026D;
constexpr uint16_t kMemoryBottom = 0x0281;
constexpr uint16_t kMemoryTop = 0x0283;
constexpr uint16_t kTimeout = 0x0285;
constexpr uint16_t kIrqVectorRam = 0x0314;
constexpr uint16_t kBrkVectorRam = 0x0316;
constexpr uint16_t kNmiVectorRam = 0x0318;
constexpr uint16_t kCia1Icr = 0xDC0D;
constexpr uint16_t kCia2Icr = 0xDD0D;
constexpr uint8_t kScreenDevice = 3;
constexpr uint8_t kMaxFiles = 10;
constexpr uint32_t kJiffiesPerDay = 0x4F1A01;

// KERNAL error numbers, in A with carry set.
constexpr uint8_t kTooManyFiles = 1;
constexpr uint8_t kFileOpen = 2;
constexpr uint8_t kFileNotOpen = 3;
constexpr uint8_t kFileNotFound = 4;

void setCarry(C64Machine& m, bool on) { cpu_detail::setFlag(m.cpu, kFlagC, on); }

void fail(C64Machine& m, uint8_t error) {
  m.cpu.a = error;
  setCarry(m, true);
}

uint8_t pull(C64Machine& m) {
  ++m.cpu.s;
  return m.ram[0x100 | m.cpu.s];
}

void push(C64Machine& m, uint8_t v) {
  m.ram[0x100 | m.cpu.s] = v;
  --m.cpu.s;
}

void returnFromCall(C64Machine& m) {
  const uint8_t low = pull(m);
  m.cpu.pc = static_cast<uint16_t>((low | (pull(m) << 8)) + 1);
  m.bus.clock += 6;
}

// RTI; the interrupt mask it restores may let a waiting interrupt in.
void returnFromInterrupt(C64Machine& m) {
  m.cpu.p = static_cast<uint8_t>((pull(m) & ~kFlagB) | kFlagU);
  const uint8_t low = pull(m);
  m.cpu.pc = static_cast<uint16_t>(low | (pull(m) << 8));
  m.bus.clock += 6;
  m.maskChanged();
}

void pullRegistersAndReturn(C64Machine& m) {
  m.cpu.y = pull(m);
  m.cpu.x = pull(m);
  m.cpu.a = pull(m);
  returnFromInterrupt(m);
}

// A read of a CIA's interrupt register, which acknowledges it.
void acknowledge(C64Machine& m, uint16_t icr) {
  Cia& cia = icr == kCia1Icr ? m.bus.cia1 : m.bus.cia2;
  readCia(cia, icr, m.bus.clock);
  m.nextEvent = 0;
}

ScreenMemory screenOf(C64Machine& m) {
  return {m.ram, m.bus.colour.data(), m.bus.vic.registers[0x21], &m.bus.vic.registers[0x18]};
}

// What CHROUT sends to the screen is the run's printed text too.
void printToScreen(C64Machine& m, uint8_t petscii) {
  printChar(screenOf(m), petscii);
  addPrinted(*m.record, petscii);
}

void chrout(C64Machine& m, uint8_t petscii) {
  if (m.ram[kOutputDevice] == kScreenDevice) printToScreen(m, petscii);
  setCarry(m, false);
}

void tickJiffyClock(C64Machine& m) {
  uint32_t jiffies = (m.ram[kJiffies] << 16) | (m.ram[kJiffies + 1] << 8) | m.ram[kJiffies + 2];
  if (++jiffies >= kJiffiesPerDay) jiffies = 0;
  m.ram[kJiffies] = static_cast<uint8_t>(jiffies >> 16);
  m.ram[kJiffies + 1] = static_cast<uint8_t>(jiffies >> 8);
  m.ram[kJiffies + 2] = static_cast<uint8_t>(jiffies);
}

void scanKeys(C64Machine& m) { scanKeyboard(m.ram, m.input, m.rom.keysTaken, m.bus.clock); }

// The first key of the keyboard buffer, or none.
bool takeKey(C64Machine& m, uint8_t& key) {
  const uint8_t count = m.ram[kKeyCount];
  if (count == 0) return false;
  key = m.ram[kKeyBuffer];
  std::copy(m.ram + kKeyBuffer + 1, m.ram + kKeyBuffer + count, m.ram + kKeyBuffer);
  m.ram[kKeyCount] = static_cast<uint8_t>(count - 1);
  return true;
}

// The keyboard's GETIN: the first key of the buffer in A (0 for none),
// interrupts on after a key, carry clear.
void getKey(C64Machine& m) {
  uint8_t key = 0;
  m.cpu.a = takeKey(m, key) ? key : 0;
  if (m.cpu.a != 0) m.cpu.p &= static_cast<uint8_t>(~kFlagI);
  m.maskChanged();
  cpu_detail::setNZ(m.cpu, m.cpu.a);
  setCarry(m, false);
}

// CHRIN from the keyboard: the keys typed up to RETURN, echoed on the
// screen, then handed out one a call with the RETURN last.  False while
// the line is not done: the call waits, interrupts on, as the editor does.
bool readLine(C64Machine& m) {
  scanKeys(m);
  uint8_t key = 0;
  while (!m.rom.lineDone && takeKey(m, key)) {
    if (key == 0x14) {  // DEL
      if (m.rom.line.empty()) continue;
      m.rom.line.pop_back();
    } else {
      m.rom.line += static_cast<char>(key);
    }
    printToScreen(m, key);
    m.rom.lineDone = key == 0x0D;
  }
  if (!m.rom.lineDone) return false;
  m.cpu.a = static_cast<uint8_t>(m.rom.line[m.rom.lineRead++]);
  if (m.rom.lineRead == m.rom.line.size()) {
    m.rom.line.clear();
    m.rom.lineRead = 0;
    m.rom.lineDone = false;
  }
  return true;
}

// The logical file's slot in the KERNAL's table, or -1.
int fileSlot(const C64Machine& m, uint8_t file) {
  const int open = std::min<int>(m.ram[kFilesOpen], kMaxFiles);
  for (int k = 0; k < open; ++k) {
    if (m.ram[kFileNumbers + k] == file) return k;
  }
  return -1;
}

void openFile(C64Machine& m) {
  const uint8_t file = m.ram[kLogicalFile];
  const uint8_t open = m.ram[kFilesOpen];
  if (open >= kMaxFiles) return fail(m, kTooManyFiles);
  if (fileSlot(m, file) >= 0) return fail(m, kFileOpen);
  m.ram[kFileNumbers + open] = file;
  m.ram[kFileDevices + open] = m.ram[kDevice];
  m.ram[kFileSecondaries + open] = static_cast<uint8_t>(m.ram[kSecondary] | 0x60);
  m.ram[kFilesOpen] = static_cast<uint8_t>(open + 1);
  setCarry(m, false);
}

void closeFile(C64Machine& m) {
  const int slot = fileSlot(m, m.cpu.a);
  if (slot >= 0) {
    const int last = m.ram[kFilesOpen] - 1;
    for (const uint16_t table : {kFileNumbers, kFileDevices, kFileSecondaries}) m.ram[table + slot] = m.ram[table + last];
    m.ram[kFilesOpen] = static_cast<uint8_t>(last);
  }
  setCarry(m, false);
}

// CHKIN and CHKOUT: the file's device becomes the input or output device.
void selectChannel(C64Machine& m, uint16_t deviceCell) {
  const int slot = fileSlot(m, m.cpu.x);
  if (slot < 0) return fail(m, kFileNotOpen);
  m.ram[deviceCell] = m.ram[kFileDevices + slot];
  setCarry(m, false);
}

void clearChannels(C64Machine& m) {
  m.ram[kInputDevice] = 0;
  m.ram[kOutputDevice] = kScreenDevice;
}

// The name SETNAM gave, in PETSCII.
std::string fileName(const C64Machine& m) {
  std::string name;
  const uint16_t at = ramWord(m.ram, kNamePointer);
  for (unsigned k = 0; k < m.ram[kNameLength]; ++k) name += static_cast<char>(m.ram[static_cast<uint16_t>(at + k)]);
  return name;
}

// The name as a note shows it: letters and signs as themselves.
std::string shownName(const std::string& petscii) { return diskTypedName(petscii); }

// The devices LOAD reads the image from: a disk's drives, or the datasette
// for a tape.
bool readsImage(ImageFormat format, uint8_t device) {
  return format == ImageFormat::kT64 ? device == 1 : device >= 8 && device <= 11;
}

// The entry LOAD reads: on a disk the first PRG file whose name matches; on
// a tape the first from where it is wound to (an empty name: the next
// file), rewound to its start when the name lies behind.  -1 for none.
int entryToLoad(const C64Machine& m, const std::string& pattern) {
  const std::vector<DiskEntry>& entries = m.rom.disk.entries;
  const bool tape = m.rom.disk.format == ImageFormat::kT64;
  const size_t from = tape ? std::min(m.rom.tapePosition, entries.size()) : 0;
  for (size_t k = 0; k < entries.size(); ++k) {
    const size_t i = (from + k) % entries.size();
    const bool named = (tape && pattern.empty()) || diskNameMatches(pattern, entries[i].name);
    if (isProgramEntry(entries[i]) && named) return static_cast<int>(i);
  }
  return -1;
}

// LOAD from the disk image the program came from (device 8 to 11) or its
// tape (device 1): the file entryToLoad gives (a drive's "0:" ignored, "*"
// matching any rest), to its own address or, with secondary address 0, to X/Y.
void load(C64Machine& m) {
  const std::string name = fileName(m);
  std::string pattern = diskTypedName(name);
  if (pattern.size() > 1 && pattern[1] == ':') pattern.erase(0, 2);
  if (!pattern.empty() && pattern[0] == ':') pattern.erase(0, 1);
  const uint8_t device = m.ram[kDevice];
  const std::string note = "LOAD \"" + shownName(name) + "\"," + std::to_string(device);

  std::string bytes;
  bool found = false;
  if (!m.rom.diskImage.empty() && !m.rom.diskRead) m.rom.diskRead = readDiskDirectory(m.rom.diskImage, m.rom.disk);
  if (m.rom.diskRead && readsImage(m.rom.disk.format, device) && pattern != "$") {
    const int index = entryToLoad(m, pattern);
    std::string reason;
    if (index >= 0) {
      found = readDiskFile(m.rom.diskImage, m.rom.disk, m.rom.disk.entries[static_cast<size_t>(index)], bytes, reason) &&
              bytes.size() >= 2;
      m.rom.tapePosition = static_cast<size_t>(index + 1);
    }
  }
  if (!found) {
    addNote(*m.record, note + ": \"file not found\"");
    return fail(m, kFileNotFound);
  }
  const uint16_t header = static_cast<uint16_t>(static_cast<uint8_t>(bytes[0]) | (static_cast<uint8_t>(bytes[1]) << 8));
  const uint16_t start = m.ram[kSecondary] == 0 ? ramWord(m.ram, kLoadAddress) : header;
  uint16_t at = start;
  if (m.cpu.a == 0) {  // LOAD; VERIFY compares nothing here and succeeds
    for (size_t k = 2; k < bytes.size(); ++k, ++at) {
      m.ram[at] = static_cast<uint8_t>(bytes[k]);
      m.seen[at] |= kSeenWritten;
    }
  } else {
    at = static_cast<uint16_t>(start + bytes.size() - 2);
  }
  setRamWord(m.ram, kLoadEnd, at);
  m.cpu.x = static_cast<uint8_t>(at);
  m.cpu.y = static_cast<uint8_t>(at >> 8);
  m.ram[kStatus] = 0x40;  // end of file
  setCarry(m, false);
  addNote(*m.record, note + ": " + loadedRange(start, bytes.size() - 2));
}

void restoreVectors(C64Machine& m) {
  for (unsigned k = 0; k < 16; ++k) setRamWord(m.ram, static_cast<uint16_t>(kIrqVectorRam + 2 * k), kKernalVectors[k]);
}

// VECTOR: carry set copies the vectors to X/Y, clear takes them from there.
void copyVectors(C64Machine& m) {
  const uint16_t table = static_cast<uint16_t>(m.cpu.x | (m.cpu.y << 8));
  for (uint16_t k = 0; k < 32; ++k) {
    const uint16_t user = static_cast<uint16_t>(table + k);
    if (m.cpu.p & kFlagC) {
      m.ram[user] = m.ram[kIrqVectorRam + k];
    } else {
      m.ram[kIrqVectorRam + k] = m.ram[user];
    }
  }
}

// MEMTOP and MEMBOT: carry set reads the pointer into X/Y, clear sets it.
void memoryPointer(C64Machine& m, uint16_t cell) {
  if (m.cpu.p & kFlagC) {
    m.cpu.x = m.ram[cell];
    m.cpu.y = m.ram[cell + 1];
  } else {
    m.ram[cell] = m.cpu.x;
    m.ram[cell + 1] = m.cpu.y;
  }
}

// CINT: the VIC's registers as the KERNAL sets them, the screen cleared.
void initialiseScreen(C64Machine& m) {
  const Vic kernal = kernalVic();
  for (unsigned reg = 0; reg <= 0x2E; ++reg) {
    if (reg != 0x19) writeVic(m.bus.vic, reg, kernal.registers[reg], m.bus.clock);
  }
  writeVic(m.bus.vic, 0x19, 0x0F, m.bus.clock);
  m.ram[0x0286] = 0x0E;
  m.ram[0x0288] = 0x04;
  clearChannels(m);
  clearScreen(screenOf(m));
  m.nextEvent = 0;
}

void initialiseIo(C64Machine& m) {
  const uint64_t now = m.bus.clock;
  const uint32_t nmiPulls = m.bus.cia2.pulls;  // the NMI line's falls so far stay counted
  m.bus.cia1 = kernalCia1();
  m.bus.cia2 = kernalCia2();
  m.bus.cia1.time = m.bus.cia2.time = now;
  m.bus.cia2.pulls = nmiPulls;
  writeSid(m.bus.sid, 0x18, 0);
  writePort(m.bus, 0, kPortDirectionAtStart);
  writePort(m.bus, 1, kPortDataAtStart);
  m.nextEvent = 0;
}

void initialiseRam(C64Machine& m) {
  std::fill(m.ram + 0x0002, m.ram + 0x0102, 0);
  std::fill(m.ram + 0x0200, m.ram + 0x0400, 0);
  setRamWord(m.ram, kMemoryBottom, 0x0800);
  setRamWord(m.ram, kMemoryTop, 0xA000);
  m.ram[0x0288] = 0x04;
  setRamWord(m.ram, 0xB2, 0x033C);
}

void count(C64Machine& m, int entry) {
  if (m.rom.callCounts[static_cast<size_t>(entry)]++ == 0) m.rom.callOrder.push_back(static_cast<uint16_t>(entry));
}

// Returns into BASIC.  With the program's own interrupt handlers left in
// the vectors BASIC goes on waiting for input, interrupts on, so that they
// run: they are the program now.  The run ends a second after the vectors
// are the KERNAL's again with BASIC waiting (C64Machine::event).
bool backInBasic(C64Machine& m, uint16_t pc) {
  if (!m.rom.idling || m.rom.basicAddress != pc) {
    if (!ownInterruptHandlers(m)) {
      m.stop(StopReason::kReturnedToBasic, pc);
      return true;
    }
    m.rom.idling = true;
    m.rom.idleEnd = m.bus.clock + kCyclesPerSecond;
    m.rom.basicAddress = pc;
    m.nextEvent = 0;
  }
  m.cpu.p &= static_cast<uint8_t>(~kFlagI);
  m.waitForEvent(1);
  return false;
}

constexpr uint16_t kReady = 0xA474;
constexpr uint16_t kNewstt = 0xA7AE;

// The program has ended: BASIC waits in READY, in direct mode.
bool readyAgain(C64Machine& m) {
  if (!m.rom.idling || m.rom.basicAddress != kReady) count(m, findRomCall(kReady));
  m.rom.basicTurn = false;
  m.ram[0x3A] = 0xFF;
  m.cpu.pc = kReady;
  return backInBasic(m, kReady);
}

// BASIC runs the program's statements: on at a SYS, back at NEWSTT for the
// next turn, or READY once the program ends.
bool carryOnInBasic(C64Machine& m) {
  switch (runBasicStatements(m)) {
    case BasicOutcome::kSys:
      m.rom.basicTurn = false;
      return false;
    case BasicOutcome::kGoesOn:
      m.rom.basicTurn = true;
      m.cpu.pc = kNewstt;
      return false;
    case BasicOutcome::kReady:
      break;
  }
  return readyAgain(m);
}

// BASIC in direct mode: no line number, the text pointer in the input
// buffer.  Only a program BASIC runs has both elsewhere; a program that
// used either cell for itself returns to direct mode as before.
bool directMode(const C64Machine& m) { return m.ram[0x3A] == 0xFF || m.ram[0x7B] == 0x02; }

// SYS's return stores A, X, Y and P at $030C-$030F as BASIC does.
void keepSysRegisters(C64Machine& m) {
  m.ram[0x030C] = m.cpu.a;
  m.ram[0x030D] = m.cpu.x;
  m.ram[0x030E] = m.cpu.y;
  m.ram[0x030F] = m.cpu.p;
}


}  // namespace

bool ownInterruptHandlers(C64Machine& m) {
  for (unsigned k = 0; k < 3; ++k) {
    if (ramWord(m.ram, static_cast<uint16_t>(kIrqVectorRam + 2 * k)) != kKernalVectors[k]) return true;
  }
  return peekWord(m.bus, 0xFFFE) != 0xFF48 || peekWord(m.bus, 0xFFFA) != 0xFE43;
}

// Like the KERNAL's, LOAD's pointer goes on from $FFFF to $0000, so the
// bytes of a file that runs past the top of memory are written over the
// zero page and on; the bytes of a file longer than 64 KiB go over its
// own first ones ("$0801-$FFFF, wrapped to $0000-$1970 (70,000 bytes,
// more than memory holds)"); a file of its address alone loads "no bytes
// to $1000".
std::string loadedRange(uint16_t start, size_t length) {
  char range[64];
  if (length == 0) {
    std::snprintf(range, sizeof range, "no bytes to $%04X", start);
    return range;
  }
  const uint64_t end = start + static_cast<uint64_t>(length) - 1;
  const uint64_t wraps = end >> 16;
  const auto last = static_cast<unsigned>(end & 0xFFFF);
  if (wraps == 0) {
    std::snprintf(range, sizeof range, "$%04X-$%04X", start, last);
  } else if (wraps == 1) {
    std::snprintf(range, sizeof range, "$%04X-$FFFF, wrapped to $0000-$%04X", start, last);
  } else {
    std::snprintf(range, sizeof range, "$%04X-$FFFF, wrapped %llu times to $0000-$%04X", start,
                  static_cast<unsigned long long>(wraps), last);
  }
  std::string text = range;
  if (length > 0x10000) text.append(" (").append(countText(length)).append(" bytes, more than memory holds)");
  return text;
}

bool carryOutRomCall(C64Machine& m) {
  const uint16_t pc = m.cpu.pc;
  const int entry = findRomCall(pc);
  if (entry < 0) {
    ++m.record->unknownRomCalls;
    if (std::find(m.record->unknownRomAddresses.begin(), m.record->unknownRomAddresses.end(), pc) ==
        m.record->unknownRomAddresses.end()) {
      m.record->unknownRomAddresses.push_back(pc);
    }
    returnFromCall(m);
    return false;
  }
  const RomCall& call = kRomCalls[entry];
  Cpu& c = m.cpu;
  m.bus.clock += call.cycles;
  switch (call.routine) {
    case R::kThroughVector:
      c.pc = ramWord(m.ram, call.vector);
      return false;  // counted where the vector leads, if it is a routine
    case R::kLoadEntry:
      m.ram[kLoadAddress] = c.x;
      m.ram[kLoadAddress + 1] = c.y;
      c.pc = ramWord(m.ram, call.vector);
      return false;
    case R::kBasic:
      if (!m.rom.idling || m.rom.basicAddress != pc) count(m, entry);
      return backInBasic(m, pc);
    case R::kSysReturn:
      if (directMode(m)) {  // SYS typed: back in direct mode
        if (!m.rom.idling || m.rom.basicAddress != pc) count(m, entry);
        return backInBasic(m, pc);
      }
      count(m, entry);
      keepSysRegisters(m);
      return carryOnInBasic(m);
    case R::kBasicNewstt:
    case R::kBasicRun:
    case R::kBasicGoto:
      // NEWSTT after a turn of statements is the same call going on.
      if (call.routine != R::kBasicNewstt || !m.rom.basicTurn) count(m, entry);
      if (call.routine == R::kBasicRun) {
        clearVariables(m);
        if (const uint16_t at = ramWord(m.ram, kTextPointer); m.ram[at] >= '0' && m.ram[at] <= '9') {
          if (!gotoLine(m)) return readyAgain(m);
        } else {
          resetTextPointer(m);
        }
      } else if (call.routine == R::kBasicGoto && !gotoLine(m)) {
        return readyAgain(m);
      }
      return carryOnInBasic(m);
    case R::kChrin:
      if (m.ram[kInputDevice] == 0) {
        if (!readLine(m)) {
          c.p &= static_cast<uint8_t>(~kFlagI);
          m.waitForEvent(1);
          return false;  // still waiting: not yet counted
        }
      } else {
        c.a = 0x0D;  // no drive or tape answers: an empty line, end of file
        m.ram[kStatus] |= 0x40;
      }
      setCarry(m, false);
      break;
    default:
      break;
  }
  count(m, entry);

  switch (call.routine) {
    case R::kChrout: chrout(m, c.a); break;
    case R::kGetin:
      if (m.ram[kInputDevice] == 0) {
        scanKeys(m);
        getKey(m);
      } else {
        c.a = 0;
        m.ram[kStatus] |= 0x40;
      }
      cpu_detail::setNZ(m.cpu, c.a);
      setCarry(m, false);
      break;
    case R::kScnkey: scanKeys(m); break;
    case R::kPlot:
      if (c.p & kFlagC) {
        const Cursor cursor = readCursor(m.ram);
        c.x = cursor.row;
        c.y = cursor.column;
      } else {
        plot(m.ram, {c.x, c.y});
      }
      break;
    case R::kScreen:
      c.x = kScreenColumns;
      c.y = kScreenRows;
      break;
    case R::kSetlfs:
      m.ram[kLogicalFile] = c.a;
      m.ram[kDevice] = c.x;
      m.ram[kSecondary] = c.y;
      break;
    case R::kSetnam:
      m.ram[kNameLength] = c.a;
      m.ram[kNamePointer] = c.x;
      m.ram[kNamePointer + 1] = c.y;
      break;
    case R::kOpen: openFile(m); break;
    case R::kClose: closeFile(m); break;
    case R::kChkin: selectChannel(m, kInputDevice); break;
    case R::kChkout: selectChannel(m, kOutputDevice); break;
    case R::kClrchn: clearChannels(m); break;
    case R::kClall:
      m.ram[kFilesOpen] = 0;
      clearChannels(m);
      break;
    case R::kReadst:
      c.a = m.ram[kStatus];
      cpu_detail::setNZ(m.cpu, c.a);
      break;
    case R::kLoad: load(m); break;
    case R::kSave:
      addNote(*m.record, "SAVE \"" + shownName(fileName(m)) + "\"," + std::to_string(m.ram[kDevice]) +
                             ": not carried out");
      setCarry(m, false);
      break;
    case R::kRdtim:
      c.a = m.ram[kJiffies + 2];
      c.x = m.ram[kJiffies + 1];
      c.y = m.ram[kJiffies];
      break;
    case R::kSettim:
      m.ram[kJiffies + 2] = c.a;
      m.ram[kJiffies + 1] = c.x;
      m.ram[kJiffies] = c.y;
      break;
    case R::kUdtim: tickJiffyClock(m); break;
    case R::kStop:
      c.a = 0xFF;  // the STOP key is never down
      cpu_detail::setNZ(m.cpu, c.a);
      break;
    case R::kCint: initialiseScreen(m); break;
    case R::kIoinit: initialiseIo(m); break;
    case R::kRamtas: initialiseRam(m); break;
    case R::kRestor: restoreVectors(m); break;
    case R::kVector: copyVectors(m); break;
    case R::kSetmsg: m.ram[kMessages] = c.a; break;
    case R::kMemtop: memoryPointer(m, kMemoryTop); break;
    case R::kMembot: memoryPointer(m, kMemoryBottom); break;
    case R::kIobase:
      c.x = 0x00;
      c.y = 0xDC;
      break;
    case R::kSettmo: m.ram[kTimeout] = c.a; break;
    case R::kSerial: m.ram[kStatus] |= 0x80; break;  // device not present
    case R::kAcptr:
      c.a = 0;
      m.ram[kStatus] |= 0x80;
      break;
    case R::kTakeKey: getKey(m); break;
    case R::kColourLine:
      m.ram[kColourPointer] = m.ram[kLinePointer];
      m.ram[kColourPointer + 1] = static_cast<uint8_t>((m.ram[kLinePointer + 1] & 0x03) | 0xD8);
      break;
    case R::kClearScreen: clearScreen(screenOf(m)); break;
    case R::kHome: printChar(screenOf(m), 0x13); break;
    case R::kPrintToScreen: printToScreen(m, c.a); break;
    case R::kStrout:
      for (uint16_t at = static_cast<uint16_t>(c.a | (c.y << 8)); m.ram[at] != 0; ++at) chrout(m, m.ram[at]);
      break;
    case R::kBasicRunClear:
      resetTextPointer(m);
      clearVariables(m);
      break;
    case R::kBasicClear: clearVariables(m); break;
    case R::kBasicTextStart: resetTextPointer(m); break;
    case R::kBasicLinkprg: relinkLines(m); break;
    case R::kIrqEntry: {
      push(m, c.a);
      push(m, c.x);
      push(m, c.y);
      const bool brk = (m.ram[0x100 | static_cast<uint8_t>(c.s + 4)] & kFlagB) != 0;
      c.pc = ramWord(m.ram, brk ? kBrkVectorRam : kIrqVectorRam);
      return false;
    }
    case R::kIrqHandler:
      tickJiffyClock(m);
      scanKeys(m);
      acknowledge(m, kCia1Icr);
      pullRegistersAndReturn(m);
      return false;
    case R::kIrqAcknowledge:
      acknowledge(m, kCia1Icr);
      pullRegistersAndReturn(m);
      return false;
    case R::kIrqExit: pullRegistersAndReturn(m); return false;
    case R::kNmiEntry:
      c.p |= kFlagI;
      c.pc = ramWord(m.ram, kNmiVectorRam);
      return false;
    case R::kNmiHandler:
      acknowledge(m, kCia2Icr);
      returnFromInterrupt(m);
      return false;
    case R::kBrkHandler: {
      // The frame $FF48 left: Y, X, A, the status, then the BRK's PC + 2.
      const uint8_t low = m.ram[0x100 | static_cast<uint8_t>(c.s + 5)];
      const uint16_t pushed = static_cast<uint16_t>(low | (m.ram[0x100 | static_cast<uint8_t>(c.s + 6)] << 8));
      m.stop(StopReason::kBrk, static_cast<uint16_t>(pushed - 2));
      return true;
    }
    case R::kThroughVector:
    case R::kLoadEntry:
    case R::kBasic:
    case R::kSysReturn:
    case R::kBasicNewstt:
    case R::kBasicRun:
    case R::kBasicGoto:
    case R::kChrin:
      break;
  }
  returnFromCall(m);
  return false;
}

}  // namespace morva
