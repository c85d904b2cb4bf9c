// What a run of the machine leaves: how it ended, and what the program
// did on the way.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace morva {

// Why a run ended.
enum class StopReason : uint8_t {
  kBudgetSpent,      // the cycles given were used up
  kLoopsOnItself,    // a jump or branch to itself with no interrupt to come
  kJammed,           // a JAM opcode
  kReturnedToBasic,  // the final RTS into BASIC, or BASIC's warm start entered
  kBrk,              // a BRK that the KERNAL's default vector takes
  kWatched,          // a watcher of instruction starts asked to stop
  kTimeLimit,        // the run's time on the wall clock was up
  kStopped,          // the run's observer asked to stop (the user's Esc)
};

// "budget spent", "loops on itself", "jammed", "returned to BASIC", "BRK",
// "stopped by the watcher", "time limit", "stopped by the user".
std::string_view stopReasonText(StopReason reason);

// What happened at an address during the run, as bit flags: what the
// program's own instructions and the processor's interrupts did (the ROM
// routines the machine carries out leave no marks, but for the bytes LOAD
// puts into memory, which count as written).
enum : uint8_t {
  kSeenExecuted = 0x01,               // the first byte of an instruction carried out
  kSeenRead = 0x02,                   // read as data (operand, pointer, stack, vector)
  kSeenWritten = 0x04,                // written
  kSeenWrittenBeforeExecuted = 0x08,  // carried out after a write to it: self-modified or unpacked code
};

// A ROM routine the machine carried out for the program, and how often.
struct RomCallCount {
  uint16_t address = 0;
  std::string_view name;
  uint32_t count = 0;
};

struct RunRecord {
  uint64_t cycles = 0;
  uint16_t stopAddress = 0;  // the program counter where the run ended
  StopReason stop = StopReason::kBudgetSpent;
  std::vector<uint8_t> seen;    // 65536 kSeen flags, by address
  std::vector<uint8_t> memory;  // the 64 KiB of RAM at the end
  std::vector<RomCallCount> romCalls;  // in the order first called
  uint32_t unknownRomCalls = 0;        // calls of ROM addresses without a routine of their own
  std::vector<uint16_t> unknownRomAddresses;  // those addresses, in the order first called
  std::vector<std::string> notes;      // what LOAD and SAVE did
  std::string printed;                 // the text printed through CHROUT, in PETSCII
  std::vector<std::string> screen;     // the 25 rows of screen memory at the end
};

}  // namespace morva
