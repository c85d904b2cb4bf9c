/*
 * Keeps a shadow of A, X, Y and the 64 KiB of memory that holds, instead of values, the address of
 * the program byte each value came from. before() looks at an instruction that has not run yet,
 * hands the addresses it uses to use(), and moves the origins the way the instruction will move
 * the values. romCall() reads the same register shadows at a ROM entry. use() keeps a pair only
 * when its loaded bytes explain the address, and uses() returns what was kept. An instruction that
 * before() does not see leaves the shadow out of step with the processor.
 */
#include "machine/byte_origins.h"

#include <algorithm>
#include <array>

#include "trace/instructions.h"

namespace morva {

namespace {
constexpr int32_t kMaxOffset = 0xFF;

// ROM routines that take an address in two registers.
enum : uint8_t { kInA, kInX, kInY };
// `low` and `high` index the arrays in romCall(), so the enum's order has to stay A, X, Y.
struct RomAddressArgument {
  uint16_t entry;
  uint8_t low;
  uint8_t high;
};
constexpr RomAddressArgument kRomAddressArguments[] = {
    {0xAB1E, kInA, kInY},  // STROUT: the string
    {0xFFBD, kInX, kInY},  // SETNAM: the name
    {0xFFD5, kInX, kInY},  // LOAD: where to
    {0xFFD8, kInX, kInY},  // SAVE: where the bytes end
};
}  // namespace

void ByteOrigins::romCall(const Cpu& cpu) {
  for (const RomAddressArgument& rom : kRomAddressArguments) {
    if (rom.entry != cpu.pc) continue;
    const std::array<int32_t, 3> origin = {a_, x_, y_};
    const std::array<int32_t, 3> value = {cpu.a, cpu.x, cpu.y};
    use(origin[rom.low], origin[rom.high], value[rom.low] | value[rom.high] << 8, false);
  }
}

// Each program byte starts as its own origin, and every other cell as kNone. `end` is included,
// and the range is clamped to the 64 KiB. The copy in loaded_ stays as it was when the program
// later overwrites itself.
ByteOrigins::ByteOrigins(const uint8_t* memory, int32_t start, int32_t end)
    : loaded_(memory, memory + 0x10000), memory_(0x10000, kNone), numbers_(0x10000, false) {
  for (int32_t a = std::max(start, 0); a <= std::min(end, 0xFFFF); ++a) memory_[static_cast<size_t>(a)] = a;
}

int32_t ByteOrigins::loadedWord(int32_t low, int32_t high) const {
  return loaded_[static_cast<size_t>(low)] | loaded_[static_cast<size_t>(high)] << 8;
}

void ByteOrigins::use(int32_t lowFrom, int32_t highFrom, int32_t address, bool returnAddress) {
  // The bytes as loaded, or with an index or offset of less than a page
  // added to them (not for a return address).
  const int32_t offset = (address - loadedWord(lowFrom == kNone ? 0 : lowFrom, highFrom == kNone ? 0 : highFrom)) & 0xFFFF;
  // With an origin missing, the offset above was worked out from cell 0 and means nothing, so the
  // pair is dropped here. Bytes $80 and $10 make $1080: an address of $1085 is 5 away and counts,
  // while $107F wraps to $FFFF and does not.
  if (lowFrom == kNone || highFrom == kNone || offset > (returnAddress ? 0 : kMaxOffset)) return;
  // Low origin in bits 0 to 15, high origin in bits 16 to 31, the return flag in bit 32. No key
  // can equal lastUse_'s first value, which has all 64 bits set.
  const uint64_t key = static_cast<uint64_t>(lowFrom) | static_cast<uint64_t>(highFrom) << 16 |
                       static_cast<uint64_t>(returnAddress) << 32;
  // A loop reading through one pointer gives the same key again and again; this spares the set a
  // lookup each time.
  if (key == lastUse_) return;
  lastUse_ = key;
  uses_.insert(key);
}

std::vector<AddressUse> ByteOrigins::uses() const {
  std::vector<AddressUse> out;
  out.reserve(uses_.size());
  for (const uint64_t key : uses_) {
    out.push_back({static_cast<uint16_t>(key & 0xFFFF), static_cast<uint16_t>(key >> 16 & 0xFFFF), (key >> 32) != 0});
  }
  // The set has no order of its own; sorting makes the result the same for the same pairs.
  std::sort(out.begin(), out.end());
  return out;
}

void ByteOrigins::before(const Cpu& cpu, const uint8_t* ram) {
  using enum Operation;
  const uint16_t pc = cpu.pc;
  const uint8_t opcode = ram[pc];
  const InstructionRow& row = instructionOf(opcode);
  const int32_t b = ram[(pc + 1) & 0xFFFF];
  const int32_t w = b | ram[(pc + 2) & 0xFFFF] << 8;
  // The memory operand's address, -1 for none; the operand's origin.
  int32_t ea = -1;
  switch (row.cpuMode) {
    case Mode::kZeroPage: ea = b; break;
    case Mode::kZeroPageX: ea = (b + cpu.x) & 0xFF; break;
    case Mode::kZeroPageY: ea = (b + cpu.y) & 0xFF; break;
    case Mode::kAbsolute: ea = w; break;
    case Mode::kAbsoluteX: ea = (w + cpu.x) & 0xFFFF; break;
    case Mode::kAbsoluteY: ea = (w + cpu.y) & 0xFFFF; break;
    case Mode::kIndirectX: {
      const int32_t p = (b + cpu.x) & 0xFF;
      const int32_t address = ram[p] | ram[(p + 1) & 0xFF] << 8;
      // The pointer's two cells are looked up, not the cell it points to; the second wraps within
      // the zero page, as on the processor.
      use(at(p), at((p + 1) & 0xFF), address, false);
      ea = address;
      break;
    }
    case Mode::kIndirectY: {
      const int32_t address = ram[b] | ram[(b + 1) & 0xFF] << 8;
      ea = (address + cpu.y) & 0xFFFF;
      // The address goes in without Y, so that Y does not use up the offset allowed between the
      // pointer and its loaded bytes.
      use(at(b), at((b + 1) & 0xFF), address, false);
      // A pointer to the page, Y the low byte of the address within it.
      if (at(b) == kNone && cpu.y != 0) use(y_, at((b + 1) & 0xFF), ea, false);
      break;
    }
    case Mode::kIndirect: {
      // The 6502 does not carry into the high byte here: jmp ($10FF) takes its high byte from
      // $1000.
      const int32_t high = (w & 0xFF00) | ((w + 1) & 0xFF);
      use(at(w), at(high), ram[w] | ram[high] << 8, false);
      break;
    }
    default: break;
  }
  // An absolute operand the program wrote: the bytes it was made of.
  if (row.length == 3 && (at(pc + 1) != pc + 1 || at(pc + 2) != pc + 2)) use(at(pc + 1), at(pc + 2), w, false);
  // An immediate's origin is looked up rather than taken as pc + 1, so code copied elsewhere still
  // names the bytes it was copied from.
  const int32_t source = row.cpuMode == Mode::kImmediate ? at(pc + 1) : ea >= 0 ? at(ea) : kNone;
  const int32_t operandValue = row.cpuMode == Mode::kImmediate ? b : ea >= 0 ? ram[ea] : 0;
  // cpu.s is still the value before the instruction: offset 0 is the cell a push will fill, 1 the
  // cell a pull will read. Both wrap within page 1.
  const auto stackAt = [&](int32_t offset) { return 0x100 + ((cpu.s + offset) & 0xFF); };
  auto put = [&](int32_t value) {
    if (ea >= 0) memory_[static_cast<size_t>(ea)] = value;
  };
  // Bits of the value worked on: shifted, rotated, masked.
  auto worked = [&](int32_t from) {
    if (from != kNone) numbers_[static_cast<size_t>(from)] = true;
  };
  // This has to come before the next switch, which clears a_ and the operand's origin for these
  // same operations.
  switch (row.operation) {
    case kAnd: case kOra: case kEor:
      worked(a_);
      worked(source);
      break;
    case kAsl: case kLsr: case kRol: case kRor:
      worked(row.cpuMode == Mode::kAccumulator ? a_ : source);
      break;
    default: break;
  }
  switch (row.operation) {
    case kLda: a_ = source; break;
    case kLdx: x_ = source; break;
    case kLdy: y_ = source; break;
    case kLax: a_ = x_ = source; break;
    case kSta: put(a_); break;
    case kStx: put(x_); break;
    case kSty: put(y_); break;
    case kTax: x_ = a_; break;
    case kTay: y_ = a_; break;
    case kTxa: a_ = x_; break;
    case kTya: a_ = y_; break;
    // A stepped register no longer holds a copy of a program byte, so its origin ends here.
    case kTsx: case kInx: case kDex: x_ = kNone; break;
    case kIny: case kDey: y_ = kNone; break;
    case kPha: memory_[static_cast<size_t>(stackAt(0))] = a_; break;
    case kPhp: memory_[static_cast<size_t>(stackAt(0))] = kNone; break;
    case kPla: a_ = memory_[static_cast<size_t>(stackAt(1))]; break;
    // The processor makes this return address itself, so the matching rts finds no origins and
    // reports no pair.
    case kJsr:
      memory_[static_cast<size_t>(stackAt(0))] = kNone;
      memory_[static_cast<size_t>(stackAt(-1))] = kNone;
      break;
    case kRts:
      // The stack holds the target less one, and that word is compared as it stands: bytes $06 and
      // $10 match an rts that goes on at $1007.
      use(memory_[static_cast<size_t>(stackAt(1))], memory_[static_cast<size_t>(stackAt(2))],
          ram[stackAt(1)] | ram[stackAt(2)] << 8, true);
      break;
    case kAdc:
    case kSbc:
      // A byte of an address with an offset or a carry added stays that
      // byte; an address byte added to a count in A becomes one.
      if (a_ == kNone || (cpu.a == 0 && operandValue != 0)) a_ = source;
      break;
    case kAnd: case kOra: case kEor: case kAnc: case kAlr: case kArr: case kAne: case kLxa: case kSbx:
      a_ = kNone;
      if (row.operation == kLxa || row.operation == kSbx) x_ = kNone;
      break;
    case kAsl: case kLsr: case kRol: case kRor:
      if (row.cpuMode == Mode::kAccumulator) a_ = kNone;
      else put(kNone);
      break;
    // The cell's new value is no program byte any more. The combined operations also change A;
    // inc, dec and dcp leave it alone, so its origin survives them.
    case kInc: case kDec: case kSlo: case kSre: case kRla: case kRra: case kDcp: case kIsc:
      put(kNone);
      if (row.operation != kInc && row.operation != kDec && row.operation != kDcp) a_ = kNone;
      break;
    case kSax: case kSha: case kShx: case kShy: case kTas: put(kNone); break;
    case kLas: a_ = x_ = kNone; break;
    default: break;
  }
}

}  // namespace morva
