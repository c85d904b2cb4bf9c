// The paths one run does not take, run on copies of the machine: the other
// side of a branch the run took one way only, and other starts (the raster
// elsewhere, a key or the joystick held from the start).  Each path is
// bounded in cycles and leaves what it executed.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "machine/run.h"

namespace morva {

// How long an explored path runs: about five frames, enough for a
// program's start-up or a routine with its calls.
constexpr uint64_t kExploredPathCycles = 100'000;

// One path explored beside a run.
struct ExploredPath {
  std::string from;           // "the branch at $0812", "the raster at line 100", "Space held at the start"
  uint16_t start = 0;         // where it began: the side not taken, or the entry
  uint64_t cycles = 0;        // how long it ran
  std::vector<uint8_t> seen;  // its kSeen flags, by address
};

// Where a path leaves the run: at the run's first arrival at `at`, a copy
// of the machine goes on from `pc` instead (the side of a branch the run
// did not take, an entry of a table the program jumps through).
struct Departure {
  uint16_t at = 0;
  uint16_t pc = 0;
  std::string from;  // the path's name: "the branch at $0812"
  uint8_t pop = 0;   // bytes taken off the stack first (the address an rts at `at` would take)
};

// Runs the program from `entry` again as `options` say, and the first time
// it reaches the address of each departure, runs a copy of the machine
// from the departure's pc for `pathCycles`; the run ends once every
// departure has left.  Only the C64 is explored (the RAM machine gives
// nothing).  The paths in the order they left.
std::vector<ExploredPath> exploreDepartures(const RunProgram& program, uint16_t entry, const RunOptions& options,
                                            const std::vector<Departure>& departures,
                                            uint64_t pathCycles = kExploredPathCycles);

// A start other than the run's own.
struct ExploredStart {
  const char* name;         // how the report names it
  uint16_t rasterLine;      // the raster line at the start
  uint8_t key;              // PETSCII of a key held from the start, and in the keyboard buffer; 0 none
  uint8_t joystickPins;     // pins held low on both joysticks from the start (bit 0 up ... bit 4 fire)
};

// The raster at three other places of the frame (both halves of $D012 and
// a line past 255), and the keys and joystick moves a program's start asks
// for most: Return, Space, Y, N, 1, fire and the four directions.
inline constexpr ExploredStart kExploredStarts[] = {
    {"the raster at line 100", 100, 0, 0xFF},
    {"the raster at line 200", 200, 0, 0xFF},
    {"the raster at line 280", 280, 0, 0xFF},
    {"Return held at the start", 0, 0x0D, 0xFF},
    {"Space held at the start", 0, ' ', 0xFF},
    {"Y held at the start", 0, 'Y', 0xFF},
    {"N held at the start", 0, 'N', 0xFF},
    {"1 held at the start", 0, '1', 0xFF},
    {"fire held at the start", 0, 0, 0xEF},
    {"joystick up at the start", 0, 0, 0xFE},
    {"joystick down at the start", 0, 0, 0xFD},
    {"joystick left at the start", 0, 0, 0xFB},
    {"joystick right at the start", 0, 0, 0xF7},
};

// Runs the program from `entry` once under each of the first `most` starts
// above, each for `pathCycles` (the key or the joystick held all that
// time).  Only the C64 is explored.
std::vector<ExploredPath> exploreStarts(const RunProgram& program, uint16_t entry, const RunOptions& options,
                                        size_t most, uint64_t pathCycles = kExploredPathCycles);

}  // namespace morva
