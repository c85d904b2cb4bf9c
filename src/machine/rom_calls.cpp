#include "machine/rom_calls.h"

#include <algorithm>
#include <array>
#include <cstdio>

#include "machine/c64_machine.h"
#include "machine/keyboard.h"
#include "machine/pal.h"
#include "machine/screen.h"

namespace morva {

const uint16_t kKernalVectors[16] = {0xEA31, 0xFE66, 0xFE47, 0xF34A, 0xF291, 0xF20E, 0xF250, 0xF333,
                                     0xF157, 0xF1CA, 0xF6ED, 0xF13E, 0xF32F, 0xFE66, 0xF4A5, 0xF5ED};

namespace {

using R = RomRoutine;

// The jump table's entries go through a RAM vector or straight to the
// routine; the routines' own addresses are here too, for programs that call
// them directly and for hooks that chain to the routine they replaced.
constexpr RomCall kRomCalls[] = {
    {0xA474, "bREADY", R::kBasic},
    {0xA480, "bMAIN", R::kBasic},
    {0xA483, "bMAIN", R::kBasic},
    {0xAB1E, "bSTROUT", R::kStrout},
    {0xE147, "bSYSRETURN", R::kBasic},
    {0xE37B, "bWARMSTART", R::kBasic},
    {0xE394, "bCOLDSTART", R::kBasic},
    {0xE500, "kIOBASE", R::kIobase},
    {0xE505, "kSCREEN", R::kScreen},
    {0xE50A, "kPLOT", R::kPlot},
    {0xE544, "kCLRSCR", R::kClearScreen},
    {0xE566, "kHOME", R::kHome},
    {0xE5B4, "kTAKEKEY", R::kTakeKey},
    {0xE716, "kPRTSCR", R::kPrintToScreen},
    {0xEA24, "kCOLOURLINE", R::kColourLine},
    {0xEA31, "kIRQHANDLER", R::kIrqHandler, 0, 100},
    {0xEA7E, "kIRQACK", R::kIrqAcknowledge, 0, 10},
    {0xEA81, "kIRQEXIT", R::kIrqExit, 0, 10},
    {0xEA87, "kSCNKEY", R::kScnkey},
    {0xED09, "kTALK", R::kSerial},
    {0xED0C, "kLISTEN", R::kSerial},
    {0xEDB9, "kSECOND", R::kSerial},
    {0xEDC7, "kTKSA", R::kSerial},
    {0xEDDD, "kCIOUT", R::kSerial},
    {0xEDEF, "kUNTLK", R::kSerial},
    {0xEDFE, "kUNLSN", R::kSerial},
    {0xEE13, "kACPTR", R::kAcptr},
    {0xF13E, "kGETIN", R::kGetin},
    {0xF157, "kCHRIN", R::kChrin},
    {0xF1CA, "kCHROUT", R::kChrout},
    {0xF20E, "kCHKIN", R::kChkin},
    {0xF250, "kCHKOUT", R::kChkout},
    {0xF291, "kCLOSE", R::kClose},
    {0xF32F, "kCLALL", R::kClall},
    {0xF333, "kCLRCHN", R::kClrchn},
    {0xF34A, "kOPEN", R::kOpen},
    {0xF4A5, "kLOAD", R::kLoad},
    {0xF5ED, "kSAVE", R::kSave},
    {0xF69B, "kUDTIM", R::kUdtim},
    {0xF6DD, "kRDTIM", R::kRdtim},
    {0xF6E4, "kSETTIM", R::kSettim},
    {0xF6ED, "kSTOP", R::kStop},
    {0xFCE2, "kRESET", R::kBasic},
    {0xFD15, "kRESTOR", R::kRestor},
    {0xFD1A, "kVECTOR", R::kVector},
    {0xFD50, "kRAMTAS", R::kRamtas},
    {0xFDA3, "kIOINIT", R::kIoinit},
    {0xFDF9, "kSETNAM", R::kSetnam},
    {0xFE00, "kSETLFS", R::kSetlfs},
    {0xFE07, "kREADST", R::kReadst},
    {0xFE18, "kSETMSF", R::kSetmsg},
    {0xFE21, "kSETTMO", R::kSettmo},
    {0xFE25, "kMEMTOP", R::kMemtop},
    {0xFE34, "kMEMBOT", R::kMembot},
    {0xFE43, "kNMIENTRY", R::kNmiEntry, 0, 7},
    {0xFE47, "kNMIHANDLER", R::kNmiHandler, 0, 40},
    {0xFE66, "kBRKHANDLER", R::kBrkHandler},
    {0xFEBC, "kNMIEXIT", R::kIrqExit, 0, 10},
    {0xFF48, "kIRQENTRY", R::kIrqEntry, 0, 29},
    {0xFF5B, "kCINT", R::kCint},
    {0xFF81, "kCINT", R::kCint},
    {0xFF84, "kIOINIT", R::kIoinit},
    {0xFF87, "kRAMTAS", R::kRamtas},
    {0xFF8A, "kRESTOR", R::kRestor},
    {0xFF8D, "kVECTOR", R::kVector},
    {0xFF90, "kSETMSF", R::kSetmsg},
    {0xFF93, "kSECOND", R::kSerial},
    {0xFF96, "kTKSA", R::kSerial},
    {0xFF99, "kMEMTOP", R::kMemtop},
    {0xFF9C, "kMEMBOT", R::kMembot},
    {0xFF9F, "kSCNKEY", R::kScnkey},
    {0xFFA2, "kSETTMO", R::kSettmo},
    {0xFFA5, "kACPTR", R::kAcptr},
    {0xFFA8, "kCIOUT", R::kSerial},
    {0xFFAB, "kUNTLK", R::kSerial},
    {0xFFAE, "kUNLSN", R::kSerial},
    {0xFFB1, "kLISTEN", R::kSerial},
    {0xFFB4, "kTALK", R::kSerial},
    {0xFFB7, "kREADST", R::kReadst},
    {0xFFBA, "kSETLFS", R::kSetlfs},
    {0xFFBD, "kSETNAM", R::kSetnam},
    {0xFFC0, "kOPEN", R::kThroughVector, 0x031A, 5},
    {0xFFC3, "kCLOSE", R::kThroughVector, 0x031C, 5},
    {0xFFC6, "kCHKIN", R::kThroughVector, 0x031E, 5},
    {0xFFC9, "kCHKOUT", R::kThroughVector, 0x0320, 5},
    {0xFFCC, "kCLRCHN", R::kThroughVector, 0x0322, 5},
    {0xFFCF, "kCHRIN", R::kThroughVector, 0x0324, 5},
    {0xFFD2, "kCHROUT", R::kThroughVector, 0x0326, 5},
    {0xFFD5, "kLOAD", R::kLoadEntry, 0x0330, 11},
    {0xFFD8, "kSAVE", R::kThroughVector, 0x0332, 5},
    {0xFFDB, "kSETTIM", R::kSettim},
    {0xFFDE, "kRDTIM", R::kRdtim},
    {0xFFE1, "kSTOP", R::kThroughVector, 0x0328, 5},
    {0xFFE4, "kGETIN", R::kThroughVector, 0x032A, 5},
    {0xFFE7, "kCLALL", R::kThroughVector, 0x032C, 5},
    {0xFFEA, "kUDTIM", R::kUdtim},
    {0xFFED, "kSCREEN", R::kScreen},
    {0xFFF0, "kPLOT", R::kPlot},
    {0xFFF3, "kIOBASE", R::kIobase},
};

static_assert(std::is_sorted(std::begin(kRomCalls), std::end(kRomCalls),
                             [](const RomCall& a, const RomCall& b) { return a.address < b.address; }));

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
constexpr uint16_t kLoadEnd = 0xAE;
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

uint16_t word(const C64Machine& m, uint16_t at) {
  return static_cast<uint16_t>(m.ram[at] | (m.ram[static_cast<uint16_t>(at + 1)] << 8));
}

void setWord(C64Machine& m, uint16_t at, uint16_t value) {
  m.ram[at] = static_cast<uint8_t>(value);
  m.ram[static_cast<uint16_t>(at + 1)] = static_cast<uint8_t>(value >> 8);
}

void setCarry(C64Machine& m, bool on) {
  m.cpu.p = static_cast<uint8_t>(on ? (m.cpu.p | kFlagC) : (m.cpu.p & ~kFlagC));
}

void setNZ(C64Machine& m, uint8_t v) {
  m.cpu.p = static_cast<uint8_t>((m.cpu.p & ~(kFlagN | kFlagZ)) | (v & kFlagN) | (v == 0 ? kFlagZ : 0));
}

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
  readCia(cia, icr, m.bus.clock, 0xFF, 0xFF);
  m.nextEvent = 0;
}

ScreenMemory screenOf(C64Machine& m) {
  return {m.ram, m.bus.colour.data(), m.bus.vic.registers[0x21], &m.bus.vic.registers[0x18]};
}

// What CHROUT sends to the screen is the run's printed text too.
void printToScreen(C64Machine& m, uint8_t petscii) {
  printChar(screenOf(m), petscii);
  m.record->printed += static_cast<char>(petscii);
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

void scanKeys(C64Machine& m) { scanKeyboard(m.ram, m.input, m.keysTaken, m.bus.clock); }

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
  setNZ(m, m.cpu.a);
  setCarry(m, false);
}

// CHRIN from the keyboard: the keys typed up to RETURN, echoed on the
// screen, then handed out one a call with the RETURN last.  False while
// the line is not done: the call waits, interrupts on, as the editor does.
bool readLine(C64Machine& m) {
  scanKeys(m);
  uint8_t key = 0;
  while (!m.lineDone && takeKey(m, key)) {
    if (key == 0x14) {  // DEL
      if (m.line.empty()) continue;
      m.line.pop_back();
    } else {
      m.line += static_cast<char>(key);
    }
    printToScreen(m, key);
    m.lineDone = key == 0x0D;
  }
  if (!m.lineDone) return false;
  m.cpu.a = static_cast<uint8_t>(m.line[m.lineRead++]);
  if (m.lineRead == m.line.size()) {
    m.line.clear();
    m.lineRead = 0;
    m.lineDone = false;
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
  const uint16_t at = word(m, kNamePointer);
  for (unsigned k = 0; k < m.ram[kNameLength]; ++k) name += static_cast<char>(m.ram[static_cast<uint16_t>(at + k)]);
  return name;
}

// The name as a note shows it: letters and signs as themselves.
std::string shownName(const std::string& petscii) { return diskTypedName(petscii); }

// LOAD from the disk image the program came from (device 8 to 11): the
// first PRG file whose name matches (a drive's "0:" ignored, "*" matching
// any rest), to its own address or, with secondary address 0, to X/Y.
void load(C64Machine& m) {
  const std::string name = fileName(m);
  std::string pattern = diskTypedName(name);
  if (pattern.size() > 1 && pattern[1] == ':') pattern.erase(0, 2);
  if (!pattern.empty() && pattern[0] == ':') pattern.erase(0, 1);
  const uint8_t device = m.ram[kDevice];
  const std::string note = "LOAD \"" + shownName(name) + "\"," + std::to_string(device);

  std::string bytes;
  bool found = false;
  if (device >= 8 && device <= 11 && !m.diskImage.empty() && pattern != "$") {
    if (!m.diskRead) m.diskRead = readDiskDirectory(m.diskImage, m.disk);
    for (const DiskEntry& entry : m.disk.entries) {
      if (!isProgramEntry(entry) || !diskNameMatches(pattern, entry.name)) continue;
      std::string reason;
      found = readDiskFile(m.diskImage, m.disk, entry, bytes, reason) && bytes.size() >= 2;
      break;
    }
  }
  if (!found) {
    m.record->notes.push_back(note + ": \"file not found\"");
    return fail(m, kFileNotFound);
  }
  const uint16_t header = static_cast<uint16_t>(static_cast<uint8_t>(bytes[0]) | (static_cast<uint8_t>(bytes[1]) << 8));
  const uint16_t start = m.ram[kSecondary] == 0 ? word(m, kLoadAddress) : header;
  uint16_t at = start;
  if (m.cpu.a == 0) {  // LOAD; VERIFY compares nothing here and succeeds
    for (size_t k = 2; k < bytes.size(); ++k, ++at) {
      m.ram[at] = static_cast<uint8_t>(bytes[k]);
      m.seen[at] |= kSeenWritten;
    }
  } else {
    at = static_cast<uint16_t>(start + bytes.size() - 2);
  }
  setWord(m, kLoadEnd, at);
  m.cpu.x = static_cast<uint8_t>(at);
  m.cpu.y = static_cast<uint8_t>(at >> 8);
  m.ram[kStatus] = 0x40;  // end of file
  setCarry(m, false);
  char range[16];
  std::snprintf(range, sizeof range, ": $%04X-$%04X", start, static_cast<uint16_t>(at - 1));
  m.record->notes.push_back(note + range);
}

void restoreVectors(C64Machine& m) {
  for (unsigned k = 0; k < 16; ++k) setWord(m, static_cast<uint16_t>(kIrqVectorRam + 2 * k), kKernalVectors[k]);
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
  setWord(m, kMemoryBottom, 0x0800);
  setWord(m, kMemoryTop, 0xA000);
  m.ram[0x0288] = 0x04;
  setWord(m, 0xB2, 0x033C);
}

// Returns into BASIC.  With the program's own interrupt handlers left in
// the vectors BASIC goes on waiting for input, interrupts on, for a second,
// so that they run; then the run ends.
bool backInBasic(C64Machine& m, uint16_t pc) {
  if (!m.idling) {
    const bool ownHandlers = word(m, kIrqVectorRam) != kKernalVectors[0] || word(m, kNmiVectorRam) != kKernalVectors[2];
    if (!ownHandlers) {
      m.stop(StopReason::kReturnedToBasic, pc);
      return true;
    }
    m.idling = true;
    m.idleEnd = m.bus.clock + kCyclesPerSecond;
    m.basicAddress = pc;
    m.nextEvent = 0;
  }
  m.cpu.p &= static_cast<uint8_t>(~kFlagI);
  m.waitForEvent(1);
  return false;
}

void count(C64Machine& m, int entry) {
  if (m.callCounts[static_cast<size_t>(entry)]++ == 0) m.callOrder.push_back(static_cast<uint16_t>(entry));
}

}  // namespace

std::span<const RomCall> romCalls() { return kRomCalls; }

int findRomCall(uint16_t address) {
  const auto it = std::lower_bound(std::begin(kRomCalls), std::end(kRomCalls), address,
                                   [](const RomCall& call, uint16_t a) { return call.address < a; });
  return it != std::end(kRomCalls) && it->address == address ? static_cast<int>(it - std::begin(kRomCalls)) : -1;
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
      c.pc = word(m, call.vector);
      return false;  // counted where the vector leads, if it is a routine
    case R::kLoadEntry:
      m.ram[kLoadAddress] = c.x;
      m.ram[kLoadAddress + 1] = c.y;
      c.pc = word(m, call.vector);
      return false;
    case R::kBasic:
      if (!m.idling) count(m, entry);
      return backInBasic(m, pc);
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
      setNZ(m, c.a);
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
      setNZ(m, c.a);
      break;
    case R::kLoad: load(m); break;
    case R::kSave:
      m.record->notes.push_back("SAVE \"" + shownName(fileName(m)) + "\"," + std::to_string(m.ram[kDevice]) +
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
      setNZ(m, c.a);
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
    case R::kIrqEntry: {
      push(m, c.a);
      push(m, c.x);
      push(m, c.y);
      const bool brk = (m.ram[0x100 | static_cast<uint8_t>(c.s + 4)] & kFlagB) != 0;
      c.pc = word(m, brk ? kBrkVectorRam : kIrqVectorRam);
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
      c.pc = word(m, kNmiVectorRam);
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
    case R::kChrin:
      break;
  }
  returnFromCall(m);
  return false;
}

}  // namespace morva
