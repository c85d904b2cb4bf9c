// The state of one MORVA run and the small helpers every subsystem uses.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "console/colours.h"
#include "console/console.h"
#include "text/exit_status.h"
#include "text/hex.h"
#include "console/keys.h"
#include "core/crt.h"
#include "core/held_file.h"
#include "core/input_files.h"
#include "core/program.h"

namespace morva {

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

// The state of one run: the program, and what the user edits it with.
struct Workspace {
  Program program;

  // Options from the command line.
  std::string commandLine;  // the words after the program name, joined by blanks
  std::string fileName;       // upper case, as shown
  std::string typedFileName;  // the name as typed, tried first when the file is opened
  int32_t verbosity = 0;
  int32_t startOption = kStartFromHeader;      // else the address given with +s
  int32_t launcherOption = kLauncherNotGiven;  // else kLauncherNone, kLauncherAtStart or its address
  int32_t entryOption = kEntryAsk;             // else kEntryAtStart (+e) or kEntryGiven (-e)
  bool analyseOption = false;                  // +a: the analysis follows the first trace

  // Classes, labels and comments as last saved or loaded, in one piece
  // (browse/unsaved_work): Esc asks before leaving when they changed.
  std::string savedWork;
  // The project, comment and label files read since the start: no save or
  // export is written over one of them (core/input_files).
  std::vector<InputFile> inputFiles;
  SpawnQueue spawnQueue;
  // Set when the user goes on with the program that the analysis's run
  // unpacked: MORVA starts again on that file, with its entry as -e gives one.
  std::string nextProgram;
  int32_t nextEntry = -1;
  // The cartridge the program is a chip of (no chips: a program file or a
  // file of a disk image): the machine runs the program as that cartridge.
  Cartridge cartridge;

  int32_t selectionStart = -1;
  int32_t selectionEnd = -1;
  bool undoAvailable = false;  // an undo file of this run waits for "u"
  // The undo file this run wrote, locked while its undo is pending so that
  // another MORVA in the same folder neither replaces nor takes it back.
  HeldFile undoFile;
  // The regions that run elsewhere as they were when the undo file was
  // written, which the undo file does not hold: "u" gives them back too.
  std::vector<Region> undoRegions;
  // The run's evidence of addresses as it was then: an export after "u"
  // must not use what the analysis taken back found.
  AddressEvidence undoEvidence;
  DisplayPage displayPage = kFirstPage;

  Console console;
};

// The program's helpers on the workspace's program.
inline uint8_t readByte(const Workspace& ws, int32_t address) { return readByte(ws.program, address); }
inline int32_t readWord(const Workspace& ws, int32_t address) { return readWord(ws.program, address); }
inline void writeByte(Workspace& ws, int32_t address, int32_t value) { writeByte(ws.program, address, value); }
inline ByteClass readClass(const Workspace& ws, int32_t address) { return readClass(ws.program, address); }
inline void setClass(Workspace& ws, int32_t address, int32_t code) { setClass(ws.program, address, code); }
inline size_t loadedLength(const Workspace& ws) { return loadedLength(ws.program); }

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

// ASCII upper / lower case; other bytes stay as they are.
std::string upperCase(const std::string& text);
std::string lowerCase(const std::string& text);

// Writes the prompt and waits for "y" or "n" (lower case only); echoes " Y" / " N".
bool askYesNo(Workspace& ws, const std::string& prompt);

// Ends the run (the start-up or the browser with the RunStop of a step:
// a file error, a missing end flag, Esc during a trace): the backend
// restores the terminal, shows the message on the normal screen and exits
// with the status.  The scripted backend throws ProgramStopped.
[[noreturn]] void stopProgram(Workspace& ws, const std::string& message, int status);


}  // namespace morva
