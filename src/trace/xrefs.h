// The cross-reference index: for every address, the instructions of the
// program's Asm runs whose operand names it.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "core/program.h"

namespace morva {

// What an instruction does with the address in its operand.  For ($zp),y
// and ($zp,x) it is the instruction's own kind, the address the pointer's.
enum class XrefKind : uint8_t { kCall, kJump, kBranch, kRead, kWrite, kReadModifyWrite };

// "call", "jump", "branch", "read", "write", "read-modify-write".
std::string_view xrefKindName(XrefKind kind);

struct OperandRef {
  int32_t target = 0;  // 0 to 65535; a branch wraps around the address space
  XrefKind kind = XrefKind::kRead;
};

// The address the operand of the instruction at `address` names: the target
// of jsr, jmp and branches, the pointer of jmp ($hhhh), ($zp,x) and ($zp),y,
// and every absolute and zero-page operand (indexed ones by their base).
// False for immediate, accumulator and implied forms and undefined opcodes.
bool operandRef(const Program& program, int32_t address, OperandRef& ref);

struct XrefEntry {
  int32_t from = 0;  // address of the instruction
  XrefKind kind = XrefKind::kRead;
};

// Every reference, grouped by target address and in address order within
// a target: the references to t are entries[first[t]] to entries[first[t+1]-1].
struct XrefIndex {
  std::vector<uint32_t> first;
  std::vector<XrefEntry> entries;
  // What the index was built from; a different value means rebuild.
  uint64_t builtFor = 0;
  int32_t builtStart = 0;
  int32_t builtEnd = -1;
  bool built = false;
};

// Walks the Asm runs of the loaded program as the listing does, one
// instruction after the other from the start of each run.
void buildXrefIndex(const Program& program, XrefIndex& index);

// The index for the workspace as it is now, rebuilt only when memory, the
// classes or the loaded range changed since it was built last.
const XrefIndex& currentXrefs(const Program& program, XrefIndex& index);

// The references to one address (taken modulo 65536).
std::span<const XrefEntry> xrefsTo(const XrefIndex& index, int32_t target);

}  // namespace morva
