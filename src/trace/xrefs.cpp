#include "trace/xrefs.h"

#include <array>
#include <string>

#include "trace/instructions.h"

namespace morva {

namespace {

constexpr std::string_view kKindNames[] = {"call", "jump", "branch", "read", "write", "read-modify-write"};

// The operand as the index reads it: an address field, or kNone.
OperandField fieldOf(int opcode) {
  const OperandField field = operandShapeOf(opcode).field;
  return namesAddress(field) ? field : OperandField::kNone;
}

// What the instruction does with the address its operand names.
XrefKind kindOf(int opcode) {
  const InstructionRow& row = instructionOf(opcode);
  switch (row.flow) {
    case Flow::kBranch: return XrefKind::kBranch;
    case Flow::kCall: return XrefKind::kCall;
    case Flow::kJump:
    case Flow::kIndirectJump: return XrefKind::kJump;
    default: break;
  }
  if (row.access == Access::kWrite) return XrefKind::kWrite;
  if (row.access == Access::kReadModifyWrite) return XrefKind::kReadModifyWrite;
  return XrefKind::kRead;
}

int32_t targetOf(const Program& program, OperandField form, int32_t address) {
  switch (form) {
    case OperandField::kByte: return readByte(program, address + 1);
    case OperandField::kWord: return readWord(program, address + 1);
    case OperandField::kBranch: return wrapAddress(branchTarget(address, readByte(program, address + 1)));
    default: break;  // no address
  }
  return -1;
}

}  // namespace

std::string_view xrefKindName(XrefKind kind) { return kKindNames[static_cast<size_t>(kind)]; }

bool operandRef(const Program& program, int32_t address, OperandRef& ref) {
  const int opcode = readByte(program, address);
  const OperandField form = fieldOf(opcode);
  if (form == OperandField::kNone) return false;
  ref.target = targetOf(program, form, address);
  ref.kind = kindOf(opcode);
  return true;
}

void buildXrefIndex(const Program& program, XrefIndex& index) {
  // The instruction table as the walk needs it, once per build.
  std::array<OperandField, 256> fields{};
  std::array<XrefKind, 256> kinds{};
  std::array<uint8_t, 256> lengths{};
  for (int op = 0; op < 256; ++op) {
    fields[static_cast<size_t>(op)] = fieldOf(op);
    kinds[static_cast<size_t>(op)] = kindOf(op);
    lengths[static_cast<size_t>(op)] = instructionOf(op).length;
  }

  struct Found {
    uint16_t target;
    XrefEntry entry;
  };
  std::vector<Found> found;
  found.reserve(loadedLength(program) / 2);
  index.first.assign(kAddressSpace + 1, 0);
  for (int64_t a = program.startAddress; a <= program.endAddress;) {
    const int32_t at = static_cast<int32_t>(a);
    if (readClass(program, at) != kClassAsm) {
      ++a;
      continue;
    }
    const size_t opcode = readByte(program, at);
    if (fields[opcode] != OperandField::kNone) {
      const uint16_t target = wrapAddress(targetOf(program, fields[opcode], at));
      found.push_back({target, {at, kinds[opcode]}});
      ++index.first[target];
    }
    a += lengths[opcode];
  }

  // Counts into offsets, then each reference into its place; the walk's
  // address order stays within every target.
  uint32_t sum = 0;
  for (uint32_t& slot : index.first) {
    const uint32_t n = slot;
    slot = sum;
    sum += n;
  }
  index.entries.resize(found.size());
  std::vector<uint32_t> next(index.first.begin(), index.first.end() - 1);
  for (const Found& f : found) index.entries[next[f.target]++] = f.entry;

  index.builtFor = program.contentVersion;
  index.builtStart = program.startAddress;
  index.builtEnd = program.endAddress;
  index.built = true;
}

const XrefIndex& currentXrefs(const Program& program, XrefIndex& index) {
  const bool fresh = index.built && index.builtFor == program.contentVersion &&
                     index.builtStart == program.startAddress && index.builtEnd == program.endAddress;
  if (!fresh) buildXrefIndex(program, index);
  return index;
}

std::span<const XrefEntry> xrefsTo(const XrefIndex& index, int32_t target) {
  if (index.first.size() != static_cast<size_t>(kAddressSpace) + 1) return {};
  const uint16_t t = wrapAddress(target);
  const uint32_t from = index.first[t];
  const uint32_t to = index.first[static_cast<size_t>(t) + 1];
  return std::span<const XrefEntry>(index.entries.data() + from, to - from);
}

}  // namespace morva
