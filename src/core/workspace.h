// The state of one MORVA run and the small helpers every subsystem uses.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "console/colours.h"
#include "console/console.h"
#include "console/exit_status.h"
#include "console/hex.h"
#include "console/keys.h"
#include "core/held_file.h"
#include "core/input_files.h"

namespace morva {

// Class of one byte of the C64 address space.
using ByteClass = uint8_t;

enum : ByteClass {
  kClassWrong = 0,        // outside the loaded program
  kClassBasic = 1,
  kClassAsm = 2,
  kClassSprite = 3,
  kClassCharacter = 4,
  kClassMultiSprite = 5,
  kClassMultiCharacter = 6,
  kClassHexDump = 7,
  kClassAsciiDump = 8,
  kClassWordDump = 9,
  kClass32BitDump = 10,
  kClass16BitDump = 11,
  kClass8BitDump = 12,
  kClassHiRes = 13,
  kClassMultiHiRes = 14,
  kClassUnknown = 15,
};

constexpr int32_t kAddressSpace = 65536;
constexpr int32_t kEmptyLabelAddress = 65536;  // address of an unused label record
constexpr int kLabelRecords = 3001;             // records 0 to 3000
// Labels in use at most: record 3000 always stays the empty record that
// follows the last label (the project and undo files save it too).
constexpr int32_t kMaxLabels = kLabelRecords - 1;
constexpr int kLabelNameLength = 16;

struct LabelRecord {
  int32_t address = kEmptyLabelAddress;
  std::array<char, kLabelNameLength> name{};  // padded with blanks
};

struct LabelTable {
  std::array<LabelRecord, kLabelRecords> records{};
  int32_t count = 0;
};

// Addresses waiting to be traced, two bytes each (low, high), first in first out.
// `head` is the index of the first waiting byte; bytes before it are used up.
struct SpawnQueue {
  std::vector<uint8_t> bytes;
  size_t head = 0;
};

// Markers of the start, launcher and entry options; every other value of
// startOption and launcherOption is an address.
constexpr int32_t kStartFromHeader = -1;   // start address from the file's header (also any negative value)
constexpr int32_t kLauncherAtStart = -1;   // BASIC launcher at startAddress
constexpr int32_t kLauncherNone = -2;      // no launcher
constexpr int32_t kLauncherNotGiven = -3;  // not given: ask when the program starts at $0801
constexpr int32_t kEntryAtStart = -1;      // +e: trace from startAddress
constexpr int32_t kEntryAsk = -2;          // ask for entry points
constexpr int32_t kEntryGiven = -3;        // entry points given with -e

// Which of the console's two pages is on screen: the listing is drawn on
// the other one and then shown, so that no half-drawn page is ever seen.
enum DisplayPage : uint8_t { kFirstPage = 0, kSecondPage = 1 };

struct Workspace {
  std::array<uint8_t, kAddressSpace> memory{};   // the MemoryImage
  std::array<ByteClass, kAddressSpace> classes{}; // the ClassMap
  // Counts the changes of memory and classes (writeByte, setClass), so that
  // what is worked out from them (the cross-reference index) is rebuilt
  // only after a change.
  uint64_t contentVersion = 0;

  int32_t startAddress = 0;
  int32_t endAddress = 0;  // inclusive; below startAddress when nothing was loaded

  // Options from the command line.
  std::string commandLine;  // the words after the program name, joined by blanks
  std::string fileName;       // upper case, as shown
  std::string typedFileName;  // the name as typed, tried first when the file is opened
  int32_t verbosity = 0;
  int32_t startOption = kStartFromHeader;      // else the address given with +s
  int32_t launcherOption = kLauncherNotGiven;  // else kLauncherNone, kLauncherAtStart or its address
  int32_t entryOption = kEntryAsk;             // else kEntryAtStart (+e) or kEntryGiven (-e)
  // The load address as the program file holds it: two bytes, fewer for a
  // file shorter than that (which then loads nothing, from $0000), none
  // with -h.  The export gives a one-byte file back from it.
  std::string programHeader;
  bool analyseOption = false;                  // +a: the analysis follows the first trace

  LabelTable labels;
  // The user's notes, one per address (0 to 65535), UTF-8 text without line breaks.
  std::map<uint16_t, std::string> comments;
  // Classes, labels and comments as last saved or loaded, in one piece
  // (browse/unsaved_work): Esc asks before leaving when they changed.
  std::string savedWork;
  // The project, comment and label files read since the start: no save or
  // export is written over one of them (core/input_files).
  std::vector<InputFile> inputFiles;
  int32_t lastEntryIndex = -1;
  SpawnQueue spawnQueue;
  // Set when the user goes on with the program that the analysis's run
  // unpacked: MORVA starts again on that file, with its entry as -e gives one.
  std::string nextProgram;
  int32_t nextEntry = -1;

  int32_t selectionStart = -1;
  int32_t selectionEnd = -1;
  bool undoAvailable = false;  // an undo file of this run waits for "u"
  // The undo file this run wrote, locked while its undo is pending so that
  // another MORVA in the same folder neither replaces nor takes it back.
  HeldFile undoFile;
  DisplayPage displayPage = kFirstPage;

  // Left by drawPage for the browser.
  int32_t secondRowAddress = 0;
  int32_t nextPageAddress = 0;
  int32_t lastRowLength = 0;

  Console console;
};

// Every image and class access takes the address modulo 65536.
inline uint16_t wrapAddress(int32_t address) { return static_cast<uint16_t>(address & 0xFFFF); }

inline uint8_t readByte(const Workspace& ws, int32_t address) {
  return ws.memory[wrapAddress(address)];
}
inline int32_t readWord(const Workspace& ws, int32_t address) {
  return readByte(ws, address) + 256 * readByte(ws, address + 1);
}
inline void writeByte(Workspace& ws, int32_t address, int32_t value) {
  ws.memory[wrapAddress(address)] = static_cast<uint8_t>(value & 0xFF);
  ++ws.contentVersion;
}
inline ByteClass readClass(const Workspace& ws, int32_t address) {
  return ws.classes[wrapAddress(address)];
}
inline void setClass(Workspace& ws, int32_t address, int32_t code) {
  ws.classes[wrapAddress(address)] = static_cast<ByteClass>(code & 0xFF);
  ++ws.contentVersion;
}

// The 16-character display name of class codes 0 to 15.
const std::string& className(int code);

// Meant for exactly four hex digits, and never refusing a text: reads the
// hex digits at the start of `text` (0-9, a-f, A-F, up to the first other
// character or the end) with a "1" put in front, and subtracts 65536.  So
// four digits give their value 0 to 65535 ("080d" and "080D" give 2061),
// fewer give a negative number ("FF" gives -65025, "" gives -65535, "12G4"
// reads as "12"), five to seven give a number above 65535 ("10000" gives
// 1048576); what eight or more give is not fixed.  Callers that may meet
// another text check it with isHex4 first.
int32_t parseHex4(const std::string& text);

// Bytes of the loaded range (0 when nothing was loaded).
size_t loadedLength(const Workspace& ws);

// ASCII upper / lower case; other bytes stay as they are.
std::string upperCase(const std::string& text);
std::string lowerCase(const std::string& text);

// Writes the prompt and waits for "y" or "n" (lower case only); echoes " Y" / " N".
bool askYesNo(Workspace& ws, const std::string& prompt);

// A label name as stored: padded with blanks or cut to 16 characters.
std::array<char, kLabelNameLength> makeLabelName(const std::string& name);
// A stored name without its trailing blanks.
std::string trimmedName(const LabelRecord& record);
// The same, as a view of the record.
inline std::string_view trimmedNameView(const LabelRecord& record) {
  size_t n = record.name.size();
  while (n > 0 && record.name[n - 1] == ' ') --n;
  return std::string_view(record.name.data(), n);
}

// Ends the run (the start-up or the browser with the RunStop of a step:
// a file error, a missing end flag, Esc during a trace): the backend
// restores the terminal, shows the message on the normal screen and exits
// with the status.  The scripted backend throws ProgramStopped.
[[noreturn]] void stopProgram(Workspace& ws, const std::string& message, int status);


}  // namespace morva
