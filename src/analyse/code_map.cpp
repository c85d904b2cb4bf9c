#include "analyse/code_map.h"

#include <algorithm>

#include "trace/instructions.h"

namespace morva {

namespace {

// Notes what the operand of the instruction at `address` does with an
// absolute address: read it, or write it (a store into a jmp's operand).
void noteAccess(CodeMap& map, int32_t address) {
  const InstructionRow& row = instructionOf(byteAt(map, address));
  if (row.flow == Flow::kCall || row.flow == Flow::kJump) {
    map.flags[static_cast<size_t>(wordAt(map, address + 1))] |= kMapCalled;
    return;
  }
  if (row.length != 3 || row.access == Access::kNone) return;
  const int32_t operand = wordAt(map, address + 1);
  const uint8_t flag = row.access == Access::kRead ? kMapRead : kMapWritten;
  map.flags[static_cast<size_t>(operand)] |= flag;
  if (row.access == Access::kReadModifyWrite) map.flags[static_cast<size_t>(operand)] |= kMapRead;
}

}  // namespace

CodeMap makeCodeMap(const Program& program) {
  CodeMap map;
  map.memory = program.memory.data();
  map.first = std::clamp(program.startAddress, 0, kAddressSpace - 1);
  map.last = std::min(program.endAddress, kAddressSpace - 1);
  map.classes.assign(program.classes.begin(), program.classes.end());
  map.flags.assign(kAddressSpace, 0);
  findInstructionStarts(map);
  return map;
}

void findInstructionStarts(CodeMap& map) {
  for (uint8_t& f : map.flags) f &= static_cast<uint8_t>(kMapClaimed);
  int32_t a = map.first;
  while (a <= map.last) {
    if (!isCode(map, a)) {
      ++a;
      continue;
    }
    // One Asm run, decoded from its first byte as the listing does.
    while (a <= map.last && isCode(map, a)) {
      addCode(map, a);
      a += instructionOf(byteAt(map, a)).length;
    }
  }
}

void addCode(CodeMap& map, int32_t address) {
  const int32_t length = instructionOf(byteAt(map, address)).length;
  for (int32_t k = 0; k < length; ++k) {
    const int32_t b = address + k;
    if (b > 0xFFFF) break;
    map.classes[static_cast<size_t>(b)] = kClassAsm;
    map.flags[static_cast<size_t>(b)] &= static_cast<uint8_t>(~kMapClaimed);
  }
  map.flags[static_cast<size_t>(address)] |= kMapStart;
  noteAccess(map, address);
}

bool isRoutineStart(const CodeMap& map, int32_t address) {
  if (!isStart(map, address)) return false;
  if (hasFlag(map, address, kMapCalled) || !isCode(map, address - 1)) return true;
  // The instruction before ends the flow: rts and rti are one byte long, jmp three.
  for (int32_t back : {1, 3}) {
    if (!isStart(map, address - back)) continue;
    const InstructionRow& row = instructionOf(byteAt(map, address - back));
    if (row.length != back) continue;
    if (endsFlow(row.flow)) return true;
  }
  return false;
}

std::vector<int32_t> knownStarts(const CodeMap& map) {
  std::vector<int32_t> starts;
  for (int32_t a = map.first; a <= map.last; ++a) {
    if (isStart(map, a)) starts.push_back(a);
  }
  return starts;
}

void applyCodeMap(Program& program, const CodeMap& map) {
  for (int32_t a = map.first; a <= map.last; ++a) {
    if (program.classes[static_cast<size_t>(a)] != map.classes[static_cast<size_t>(a)]) {
      setClass(program, a, map.classes[static_cast<size_t>(a)]);
    }
  }
}

}  // namespace morva
