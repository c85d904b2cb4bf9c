// The analysis's own picture of the program: the classes of the loaded
// range, where each known instruction starts, and which bytes are still
// open to it.  Trial traces and proposals work on this copy; the
// program changes only when the analysis is done (applyCodeMap).
#pragma once

#include <cstdint>
#include <vector>

#include "core/program.h"

namespace morva {

// What the analysis knows of one address besides its class.
enum : uint8_t {
  kMapStart = 0x01,    // the first byte of a known instruction
  kMapClaimed = 0x02,  // data the analysis found (a table): no longer open
  kMapWritten = 0x04,  // known code writes this address (a self-modified operand)
  kMapRead = 0x08,     // known code reads this address with an absolute operand
  kMapCalled = 0x10,   // known code calls or jumps to this address (jsr, jmp)
};

struct CodeMap {
  const uint8_t* memory = nullptr;  // the 64 KiB image, not changed
  int32_t first = 0;                // the loaded range, inclusive, within $0000-$FFFF
  int32_t last = -1;
  std::vector<ByteClass> classes;  // 65536, as in the workspace at the start
  std::vector<uint8_t> flags;      // 65536 kMap flags
};

// The map of the program: its classes, and the instruction starts as the
// listing decodes each Asm run, from the run's first byte on.  A program
// that wraps past $FFFF is looked at up to $FFFF.
CodeMap makeCodeMap(const Program& program);

// Works out the instruction starts and the addresses known code reads and
// writes again, after classes were changed other than by addCode.
void findInstructionStarts(CodeMap& map);

inline bool inProgram(const CodeMap& map, int32_t address) { return address >= map.first && address <= map.last; }
inline uint8_t byteAt(const CodeMap& map, int32_t address) { return map.memory[address & 0xFFFF]; }
inline int32_t wordAt(const CodeMap& map, int32_t address) {
  return byteAt(map, address) | byteAt(map, address + 1) << 8;
}
inline bool isCode(const CodeMap& map, int32_t address) {
  return inProgram(map, address) && map.classes[static_cast<size_t>(address)] == kClassAsm;
}
inline bool isStart(const CodeMap& map, int32_t address) {
  return isCode(map, address) && (map.flags[static_cast<size_t>(address)] & kMapStart) != 0;
}
// Open to the analysis: inside the program, of the class every byte gets
// when it is loaded (Hex Dump), and not claimed as data.  Every other class
// was set by the launcher scan, the tracer or the user, and stays.
inline bool isOpen(const CodeMap& map, int32_t address) {
  return inProgram(map, address) && map.classes[static_cast<size_t>(address)] == kClassHexDump &&
         (map.flags[static_cast<size_t>(address)] & kMapClaimed) == 0;
}
inline bool hasFlag(const CodeMap& map, int32_t address, uint8_t flag) {
  return (map.flags[static_cast<size_t>(address & 0xFFFF)] & flag) != 0;
}

// Marks the instruction at `address` as code: its bytes Asm, its start, and
// the address its operand reads or writes.
void addCode(CodeMap& map, int32_t address);

// A known instruction start where a routine may begin: one that known code
// calls or jumps to, or the first after data or after an rts, rti or jmp.
bool isRoutineStart(const CodeMap& map, int32_t address);

// The known instruction starts in address order.
std::vector<int32_t> knownStarts(const CodeMap& map);

// Gives the program the classes of the map where they differ.
void applyCodeMap(Program& program, const CodeMap& map);

}  // namespace morva
