#include "export/symbols.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <map>

#include "text/hex.h"
#include "render/asm_row.h"
#include "trace/instructions.h"
#include "trace/labels.h"

namespace morva {

namespace {

// The VIC's registers that say where its screen and bitmap lie.
constexpr int32_t kVicControl = 0xD011;  // bit 5: bitmap mode
constexpr int32_t kVicMemory = 0xD018;   // screen (bits 4-7) and bitmap (bit 3) within the bank
constexpr int32_t kVicBank = 0xDD00;     // bits 0-1: the bank, inverted
constexpr int32_t kRomStart = 0xA000;    // BASIC's ROM, the I/O and the KERNAL's ROM stay
constexpr int32_t kIoStart = 0xD000;
constexpr int32_t kIoEnd = 0xE000;
constexpr int32_t kDefaultScreen = 0x0400;
constexpr int32_t kScreenBytes = 0x0400;
constexpr int32_t kBitmapBytes = 0x2000;
// Two stores make one address only this many instructions apart.
constexpr int32_t kPairWindow = 16;
constexpr size_t kKeptStores = 16;
// How far past the last address its code names a heap may begin.
constexpr int32_t kHeapSlack = 0x100;
// Entries of a table found through the code that reads it, at most.
constexpr int32_t kTableEntries = 256;

// A bit per address, 8 KiB for the address space.
struct BitMap {
  std::vector<uint64_t> words;
  BitMap() = default;
  explicit BitMap(size_t size) : words((size + 63) / 64, 0) {}
  bool operator[](size_t i) const { return (words[i >> 6] >> (i & 63) & 1) != 0; }
  void set(size_t i) { words[i >> 6] |= uint64_t{1} << (i & 63); }
};

// The program's instructions as the listing decodes them.
struct CodeMap {
  const Program& program;
  std::vector<int32_t> starts;  // in address order
  BitMap isStart;    // by address
  BitMap written;    // by address: an absolute operand of code writes it
  BitMap pointer;    // by address: the low byte of a pointer that code goes through
  BitMap used;       // by address: an absolute operand of code names it
  BitMap called;     // by address: a jsr or jmp goes there
  BitMap entered;    // by address: a jsr, jmp or branch goes there
};

// The RAM vectors of BASIC and the KERNAL, and the processor's at the top.
bool isVector(int32_t address) {
  return (address >= 0x0300 && address <= 0x0332 && address % 2 == 0) || address == 0xFFFA || address == 0xFFFC ||
         address == 0xFFFE;
}

CodeMap makeCodeMap(const Program& program) {
  CodeMap map{program, {}, BitMap(kAddressSpace), BitMap(kAddressSpace), BitMap(kAddressSpace),
              BitMap(kAddressSpace), BitMap(kAddressSpace), BitMap(kAddressSpace)};
  const int32_t end = std::min(program.endAddress, 0xFFFF);
  for (int32_t a = program.startAddress; a <= end;) {
    if (readClass(program, a) != kClassAsm) {
      ++a;
      continue;
    }
    map.starts.push_back(a);
    map.isStart.set(static_cast<size_t>(a));
    const InstructionRow& row = instructionOf(readByte(program, a));
    if (operandShapeOf(readByte(program, a)).field == OperandField::kWord) {
      const auto target = static_cast<size_t>(readWord(program, a + 1));
      map.used.set(target);
      if (row.flow == Flow::kCall || row.flow == Flow::kJump) {
        map.called.set(target);
        map.entered.set(target);
      }
      if (row.access == Access::kWrite || row.access == Access::kReadModifyWrite) map.written.set(target);
    }
    if (row.mode == Mode::kIndirectY || row.mode == Mode::kIndirectX) map.pointer.set(readByte(program, a + 1));
    if (row.mode == Mode::kRelative) {
      const int32_t target = branchTarget(a, readByte(program, a + 1));
      if (target >= 0 && target < kAddressSpace) map.entered.set(static_cast<size_t>(target));
    }
    if (row.mode == Mode::kIndirect) map.pointer.set(static_cast<size_t>(readWord(program, a + 1)));
    bool flowBreak = false;
    a = std::max(a + 1, asmRowEnd(program, a, flowBreak));
  }
  return map;
}

int32_t byteAt(const CodeMap& map, int32_t address) { return readByte(map.program, address); }
int32_t wordAt(const CodeMap& map, int32_t address) { return readWord(map.program, address); }
bool isStart(const CodeMap& map, int32_t address) {
  return address >= 0 && address < kAddressSpace && map.isStart[static_cast<size_t>(address)];
}

struct Collector {
  const Program& program;
  const CodeMap& map;
  Symbols& symbols;
  BitMap usedInRun;  // by address: a byte the run used as half of an address
  // Where three equal words of plain data lie (heapWords), in address order.
  std::vector<int32_t> heapStarts;

  // A value whose instruction ran, that the run worked on as a number and
  // never used as an address: a number, whatever it equals.
  bool ranAsNumber(int32_t at) const { return executedInRun(program.addressEvidence, at - 1) && workedAsNumber(at); }
  bool workedAsNumber(int32_t at) const {
    return numberInRun(program.addressEvidence, at) && !usedInRun[static_cast<size_t>(at)];
  }

  bool free(int32_t at, int32_t length) const {
    for (int32_t p = at; p < at + length; ++p) {
      if (p < program.startAddress || p > program.endAddress || p > 0xFFFF) return false;
      if (symbols.byteValue[static_cast<size_t>(p - symbols.byteValueFrom)] >= 0) return false;
    }
    return true;
  }
  void put(int32_t at, SymbolForm form, int32_t value, int32_t anchor) {
    const auto index = static_cast<int32_t>(symbols.values.size());
    symbols.values.push_back({at, form, value, anchor});
    const int32_t length = form == SymbolForm::kWord ? 2 : 1;
    for (int32_t p = at; p < at + length; ++p) symbols.byteValue[static_cast<size_t>(p - symbols.byteValueFrom)] = index;
  }
  // The anchor of a value that moves: with minusOne allowed, its address
  // + 1 where that starts an instruction or is not known as code yet; -1
  // when it stays.
  int32_t anchorOf(int32_t value, bool minusOne) const {
    if (minusOne && moves(program, symbols, value + 1) &&
        (isStart(map, value + 1) || readClass(program, value + 1) != kClassAsm)) {
      return value + 1;
    }
    if (moves(program, symbols, value)) return value;
    return -1;
  }
  // Where an address that code or data keeps (not an operand) may point:
  // not into the BASIC launcher, and into code only at an instruction, at
  // an operand that code writes, or at a byte the run wrote (code that ran
  // once and then held data, as cc65's start-up code under its BSS).
  bool pointable(int32_t anchor) const {
    if (anchor < program.startAddress || anchor > program.endAddress) return true;
    const ByteClass cls = readClass(program, anchor);
    return cls != kClassBasic &&
           (cls != kClassAsm || isStart(map, anchor) || map.written[static_cast<size_t>(anchor)] ||
            writtenInRun(program.addressEvidence, anchor));
  }
  bool word(int32_t at, bool minusOne, bool kept = true) {
    if (!free(at, 2)) return false;
    const int32_t value = wordAt(map, at);
    const int32_t anchor = anchorOf(value, minusOne);
    if (anchor < 0 || (kept && !pointable(anchor))) return false;
    put(at, SymbolForm::kWord, value, anchor);
    return true;
  }
  bool pair(int32_t lowAt, int32_t highAt, int32_t value, int32_t anchor) {
    if (lowAt == highAt || anchor < 0 || !pointable(anchor) || !free(lowAt, 1) || !free(highAt, 1)) return false;
    put(lowAt, SymbolForm::kLow, value, anchor);
    put(highAt, SymbolForm::kHigh, value, anchor);
    return true;
  }
};

// Where the memory past the end stops moving: below the first area the
// program fixes for the hardware above its end.
int32_t fixedAbove(const Program& program, const CodeMap& map, const std::vector<int32_t>& starts) {
  int32_t vicMemory = -1;
  int32_t bank = 0;
  bool bitmap = false;
  int32_t a = -1;  // the immediate value in A, -1 unknown
  for (int32_t pc : starts) {
    const InstructionRow& row = instructionOf(byteAt(map, pc));
    if (row.operation == Operation::kLda) a = row.mode == Mode::kImmediate ? byteAt(map, pc + 1) : -1;
    if (row.operation == Operation::kSta && row.mode == Mode::kAbsolute && a >= 0) {
      const int32_t target = wordAt(map, pc + 1);
      if (target == kVicMemory) vicMemory = a;
      if (target == kVicBank) bank = 3 - (a & 3);
      if (target == kVicControl && (a & 0x20) != 0) bitmap = true;
    }
    if (row.flow != Flow::kNext) a = -1;
  }
  const int32_t end = program.endAddress;
  int32_t limit = kRomStart;
  auto fix = [&](int32_t from, int32_t length) {
    if (from + length - 1 > end) limit = std::min(limit, std::max(from, end + 1));
  };
  fix(kDefaultScreen, kScreenBytes);
  if (vicMemory >= 0) {
    fix(bank * 0x4000 + (vicMemory >> 4) * kScreenBytes, kScreenBytes);
    if (bitmap) fix(bank * 0x4000 + ((vicMemory & 8) != 0 ? kBitmapBytes : 0), kBitmapBytes);
  }
  return limit;
}

bool plainData(const Program& program, int32_t from, int32_t to);

// The address that three equal words of plain data at `at` hold, -1 when
// they are not so.
int32_t heapWords(const Program& program, int32_t at) {
  const int32_t value = readWord(program, at);
  // Not a fill of one byte ($6666).
  if (readWord(program, at + 2) != value || readWord(program, at + 4) != value || (value & 0xFF) == value >> 8) {
    return -1;
  }
  return plainData(program, at, at + 5) ? value : -1;
}

// Absolute operands of known code; the moving memory past the end.
void findOperands(Collector& c, const std::vector<int32_t>& starts) {
  const Program& program = c.program;
  const int32_t limit = fixedAbove(program, c.map, starts);
  int32_t highest = program.endAddress;
  for (int32_t pc : starts) {
    if (operandShapeOf(byteAt(c.map, pc)).field != OperandField::kWord) continue;
    const int32_t target = wordAt(c.map, pc + 1);
    if (target > program.endAddress && target + 1 < limit) highest = std::max(highest, target + 1);
  }
  // cc65's heap: three words side by side in plain data (where it begins,
  // where it is used up to, where it ends) that all hold the address past
  // the memory the program uses, a little past the last address its code names.
  const int32_t used = highest;
  for (const int32_t p : c.heapStarts) {
    const int32_t target = heapWords(program, p);
    if (target > program.endAddress && target < limit && target <= used + kHeapSlack) {
      highest = std::max(highest, target);
    }
  }
  // And the addresses that the run made of the program's bytes.
  for (const AddressUse& use : program.addressEvidence.uses) {
    const int32_t target = byteAt(c.map, use.low) | byteAt(c.map, use.high) << 8;
    if (target > program.endAddress && target + 1 < limit) highest = std::max(highest, target + 1);
  }
  c.symbols.movesTo = highest;
  for (int32_t pc : starts) {
    if (operandShapeOf(byteAt(c.map, pc)).field != OperandField::kWord) continue;
    if (c.word(pc + 1, false, false)) ++c.symbols.counts.operands;
  }
}

// Immediate loads followed through the registers, the stack and stores:
// two of them that make a moving address where code puts one (a pointer
// pair, the registers of a call, the stack before an rts).
enum : size_t { kA, kX, kY };

// ROM routines that take an address in two registers.
struct RomArguments {
  int32_t entry;
  uint8_t takes;  // PairScanner's kTakesAY / kTakesXY
};
constexpr RomArguments kRomArguments[] = {
    {0xAB1E, 1},  // STROUT: the string at A/Y
    {0xFFBD, 2},  // SETNAM: the name at X/Y
    {0xFFD5, 2},  // LOAD: to X/Y
    {0xFFD8, 2},  // SAVE: up to X/Y
};
// The loads and transfers: the register set, from the operand (kLoaded)
// or from another register.
constexpr size_t kLoaded = 3;
struct Transfer {
  Operation operation;
  size_t to;
  size_t from;
};
constexpr Transfer kTransfers[] = {
    {Operation::kLda, kA, kLoaded}, {Operation::kLdx, kX, kLoaded}, {Operation::kLdy, kY, kLoaded},
    {Operation::kTax, kX, kA},      {Operation::kTay, kY, kA},      {Operation::kTxa, kA, kX},
    {Operation::kTya, kA, kY},
};

// How far a routine is followed to see where it keeps its registers.
constexpr int32_t kRoutineSteps = 24;

class PairScanner {
 public:
  explicit PairScanner(Collector& c) : c_(c) {}

  void scan(const std::vector<int32_t>& starts) {
    int32_t expected = -1;
    for (int32_t pc : starts) {
      if (pc != expected) resetAll();
      // Another path may reach the address with other values: what the
      // registers hold from before pairs only with itself.
      else if (c_.map.entered[static_cast<size_t>(pc)]) {
        for (Immediate& r : registers_) r.beforeJoin = true;
      }
      expected = pc + instructionOf(byteAt(c_.map, pc)).length;
      step(pc);
    }
  }

 private:
  struct Immediate {
    int32_t at = -1;  // the operand byte, -1 for a value not known
    int32_t value = 0;
    bool stored = false;  // put into memory already: not handed to a routine
    int32_t table = -1;   // else a byte read from a table at this address, indexed
    size_t index = 0;     // by this register
    bool beforeJoin = false;  // loaded before a place that another path reaches
  };
  struct Store {
    int32_t address;
    Immediate value;
    int32_t step;
  };

  void resetAll() {
    registers_ = {};
    yValue_ = -1;
    stack_.clear();
    stores_.clear();
  }

  bool pair(const Immediate& low, const Immediate& high, bool minusOne, bool handed = false) {
    if (low.beforeJoin != high.beforeJoin) return false;
    if (low.table >= 0 && high.table >= 0 && low.index == high.index && low.table != high.table) {
      return splitTable(low.table, high.table, minusOne);
    }
    if (low.at < 0 || high.at < 0 || (handed && c_.ranAsNumber(low.at) && c_.ranAsNumber(high.at))) return false;
    const int32_t value = low.value | high.value << 8;
    const int32_t anchor = minusOne ? c_.anchorOf(value, true) : c_.anchorOf(value, false);
    if (!c_.pair(low.at, high.at, value, anchor)) return false;
    ++c_.symbols.counts.pairs;
    return true;
  }

  // Low bytes at `low`, high bytes at `high`, entry by entry, as long as
  // each entry is a moving address (or one less than moving code); words
  // where the high bytes follow the low ones.
  bool splitTable(int32_t low, int32_t high, bool minusOne) {
    int32_t entries = 0;
    if (high == low + 1) {
      for (int32_t k = 0; k < kTableEntries / 2; ++k) {
        const int32_t at = low + 2 * k;
        if (isCodeByte(at) || isCodeByte(at + 1) || !c_.word(at, minusOne)) break;
        ++entries;
      }
      c_.symbols.counts.words += entries;
      return entries > 0;
    }
    for (int32_t k = 0; k < kTableEntries; ++k) {
      const int32_t lo = low + k;
      const int32_t hi = high + k;
      if ((low < high && lo >= high) || isCodeByte(lo) || isCodeByte(hi)) break;
      const int32_t value = byteAt(c_.map, lo) | byteAt(c_.map, hi) << 8;
      if (!c_.pair(lo, hi, value, c_.anchorOf(value, minusOne))) break;
      ++entries;
    }
    c_.symbols.counts.tableEntries += entries;
    return entries > 0;
  }
  bool isCodeByte(int32_t address) const { return readClass(c_.program, address) == kClassAsm; }

  // The registers a routine is handed an address in, of values not stored
  // before: A/X (as cc65 hands every pointer over, also where an offset is
  // added to it: target -1), A/Y or X/Y where the routine stores them side
  // by side or is one of the ROM's that take an address so.
  void handOver(int32_t target) {
    // A/X handed to a routine of the program that the run saw going
    // through without using them as an address is a number (the ROM's
    // routines run outside what the machine follows).
    auto handed = [&](size_t low, size_t high, bool ruledOut = false) {
      return !registers_[low].stored && !registers_[high].stored &&
             pair(registers_[low], registers_[high], false, ruledOut);
    };
    if (handed(kA, kX, target < kRomStart) || target < 0) return;
    const Arguments& arguments = routineArguments(target);
    const uint8_t takes = arguments.takes;
    if ((takes & kTakesAY) != 0 && handed(kA, kY)) return;
    if ((takes & kTakesXY) != 0 && handed(kX, kY)) return;
    // One byte stored before the call, the routine stores the other half
    // from a register beside it.
    for (size_t r = kA; r <= kY; ++r) {
      const int32_t at = arguments.storedAt[r];
      if (at < 0 || registers_[r].stored || registers_[r].at < 0) continue;
      for (const Store& s : stores_) {
        if (step_ - s.step > kPairWindow || s.value.at < 0) continue;
        if (s.address == at - 1 && pointerSlot(s.address) && pair(s.value, registers_[r], false)) return;
        if (s.address == at + 1 && pointerSlot(at) && pair(registers_[r], s.value, false)) return;
      }
    }
  }

  enum : uint8_t { kTakesAY = 1, kTakesXY = 2 };
  struct Arguments {
    uint8_t takes = 0;
    std::array<int32_t, 3> storedAt = {-1, -1, -1};  // where the routine keeps each register it was called with
  };
  const Arguments& routineArguments(int32_t entry) {
    const auto known = routines_.find(entry);
    if (known != routines_.end()) return known->second;
    for (const RomArguments& rom : kRomArguments) {
      if (rom.entry == entry) return routines_.emplace(entry, Arguments{rom.takes, {-1, -1, -1}}).first->second;
    }
    // The routine's first instructions, straight on: where it stores the
    // registers it was called with.
    std::array<bool, 3> original = {true, true, true};
    std::array<int32_t, 3> storedAt = {-1, -1, -1};
    uint8_t takes = 0;
    int32_t pc = entry;
    for (int32_t n = 0; n < kRoutineSteps && isStart(c_.map, pc); ++n) {
      using enum Operation;
      const InstructionRow& row = instructionOf(byteAt(c_.map, pc));
      const Operation op = row.operation;
      if (op == kSta || op == kStx || op == kSty) {
        const size_t r = op == kSta ? kA : op == kStx ? kX : kY;
        if (original[r] && (row.mode == Mode::kZeroPage || row.mode == Mode::kAbsolute)) {
          storedAt[r] = row.mode == Mode::kZeroPage ? byteAt(c_.map, pc + 1) : wordAt(c_.map, pc + 1);
        }
      } else if (op == kLda || op == kTxa || op == kTya || op == kPla || op == kAdc || op == kSbc || op == kAnd ||
                 op == kOra || op == kEor) {
        original[kA] = false;
      } else if (op == kLdx || op == kTax || op == kTsx || op == kInx || op == kDex) {
        original[kX] = false;
      } else if (op == kLdy || op == kTay || op == kIny || op == kDey) {
        original[kY] = false;
      }
      if (storedAt[kA] >= 0 && storedAt[kY] == storedAt[kA] + 1) takes |= kTakesAY;
      if (storedAt[kX] >= 0 && storedAt[kY] == storedAt[kX] + 1) takes |= kTakesXY;
      if (row.flow != Flow::kNext && row.flow != Flow::kBranch) break;
      pc += row.length;
    }
    return routines_.emplace(entry, Arguments{takes, storedAt}).first->second;
  }

  // Where two bytes stored side by side make an address that code uses as
  // one: a pointer of (zp),y, (zp,x) or jmp (...), a vector, the operand
  // of an instruction, a field written through a pointer.  Elsewhere they
  // may be a 16-bit number (a counter's start), unless it is an address
  // the program names elsewhere.
  bool pointerSlot(int32_t low) const {
    if (low >= kAddressSpace) return true;
    if (c_.map.pointer[static_cast<size_t>(low)] || isVector(low)) return true;
    const int32_t op = low - 1;
    return isStart(c_.map, op) && operandShapeOf(byteAt(c_.map, op)).field == OperandField::kWord;
  }

  // An address that the program names elsewhere: a label's, or an
  // absolute operand's.
  bool known(const Immediate& low, const Immediate& high) const {
    if (low.at < 0 || high.at < 0) return false;
    const auto value = static_cast<size_t>(low.value | high.value << 8);
    return c_.map.used[value] || findLabelByAddress(c_.program.labels, static_cast<int32_t>(value)) >= 0;
  }

  void store(int32_t address, Immediate& value) {
    value.stored = value.at >= 0;
    // Registers of the I/O chips side by side are no pointer.
    if (address >= kIoStart && address < kIoEnd) return;
    for (const Store& s : stores_) {
      if (step_ - s.step > kPairWindow) continue;
      // Through a pointer, into a record: the run may show it a number.
      const bool ruledOut = address >= kAddressSpace;
      if (s.address == address - 1 && (pointerSlot(s.address) || known(s.value, value))) {
        pair(s.value, value, false, ruledOut);
      }
      if (s.address == address + 1 && (pointerSlot(address) || known(value, s.value))) {
        pair(value, s.value, false, ruledOut);
      }
    }
    std::erase_if(stores_, [address](const Store& s) { return s.address == address; });
    if (stores_.size() >= kKeptStores) stores_.erase(stores_.begin());
    if (value.at >= 0 || value.table >= 0) stores_.push_back({address, value, step_});
  }

  void step(int32_t pc) {
    using enum Operation;
    const InstructionRow& row = instructionOf(byteAt(c_.map, pc));
    ++step_;
    Immediate loaded;
    if (row.mode == Mode::kImmediate) loaded = Immediate{pc + 1, byteAt(c_.map, pc + 1), false, -1, 0};
    if (row.mode == Mode::kAbsoluteX || row.mode == Mode::kAbsoluteY) {
      loaded = Immediate{-1, 0, false, wordAt(c_.map, pc + 1), row.mode == Mode::kAbsoluteX ? kX : kY};
    }
    // A register used as an index holds a count, not half an address.
    if (row.mode == Mode::kAbsoluteY || row.mode == Mode::kIndirectY || row.mode == Mode::kZeroPageY) {
      registers_[kY].stored = true;
    }
    if (row.mode == Mode::kAbsoluteX || row.mode == Mode::kIndirectX || row.mode == Mode::kZeroPageX) {
      registers_[kX].stored = true;
    }
    for (const Transfer& t : kTransfers) {
      if (t.operation != row.operation) continue;
      registers_[t.to] = t.from == kLoaded ? loaded : registers_[t.from];
      if (t.to == kY) yValue_ = registers_[kY].at >= 0 ? registers_[kY].value : -1;
    }
    switch (row.operation) {
      case kInx:
      case kDex:
      case kTsx:
        registers_[kX] = {};
        break;
      case kIny:
      case kDey:
        registers_[kY] = {};
        if (yValue_ >= 0) yValue_ = (yValue_ + (row.operation == kIny ? 1 : 0xFF)) & 0xFF;
        break;
      case kAdc:
      case kSbc:
        // An address in A/X or A/Y that an offset is added to; a byte of
        // an address that is added to stays one, and so does a byte of an
        // address added to a value (an index into a table).
        handOver(-1);
        // A count of 0 in A takes what is added to it, as the run does.
        if ((registers_[kA].at < 0 && registers_[kA].table < 0 && loaded.at >= 0) ||
            (registers_[kA].at >= 0 && registers_[kA].value == 0)) {
          registers_[kA] = loaded;
        }
        break;
      case kAnd:
      case kOra:
      case kEor:
        registers_[kA] = {};
        break;
      case kAsl:
      case kLsr:
      case kRol:
      case kRor:
        if (row.mode == Mode::kAccumulator) registers_[kA] = {};
        break;
      case kPha:
        stack_.push_back(registers_[kA]);
        break;
      case kPhp:
        stack_.push_back({});
        break;
      case kPla:
      case kPlp:
        if (row.operation == kPla) registers_[kA] = stack_.empty() ? Immediate{} : stack_.back();
        if (!stack_.empty()) stack_.pop_back();
        break;
      case kSta:
      case kStx:
      case kSty:
        if (row.mode == Mode::kAbsolute || row.mode == Mode::kZeroPage) {
          const int32_t address = row.mode == Mode::kAbsolute ? wordAt(c_.map, pc + 1) : byteAt(c_.map, pc + 1);
          store(address, registers_[row.operation == kSta ? kA : row.operation == kStx ? kX : kY]);
        } else if (row.mode == Mode::kIndirectY && yValue_ >= 0) {
          // Through a pointer: the bytes it points at, apart by Y, as
          // addresses of their own beyond the 64 KiB.
          store(kAddressSpace + byteAt(c_.map, pc + 1) * 0x100 + yValue_, registers_[kA]);
        }
        break;
      case kJsr:
        handOver(wordAt(c_.map, pc + 1));
        registers_ = {};
        yValue_ = -1;
        break;
      case kJmp:
        if (row.flow == Flow::kJump) handOver(wordAt(c_.map, pc + 1));
        resetAll();
        break;
      case kRts:
        if (stack_.size() >= 2) pair(stack_[stack_.size() - 1], stack_[stack_.size() - 2], true);
        resetAll();
        break;
      case kRti:
      case kBrk:
        resetAll();
        break;
      default:
        if (!instructionOf(byteAt(c_.map, pc)).documented) resetAll();
        break;
    }
  }

  Collector& c_;
  std::array<Immediate, 3> registers_{};
  std::vector<Immediate> stack_;
  std::vector<Store> stores_;
  std::map<int32_t, Arguments> routines_;  // what routineArguments found, by entry
  int32_t yValue_ = -1;  // the value in Y, -1 unknown
  int32_t step_ = 0;
};

// The words of every Word Dump run that hold a moving address (or one
// less than moving code, for an rts), and the links of BASIC lines.
void findDataWords(Collector& c) {
  const Program& program = c.program;
  const int32_t end = std::min(program.endAddress, 0xFFFF);
  for (int32_t a = program.startAddress; a <= end;) {
    const ByteClass cls = readClass(program, a);
    int32_t runEnd = a;
    while (runEnd < end && readClass(program, runEnd + 1) == cls) ++runEnd;
    if (cls == kClassWordDump) {
      for (int32_t p = a; p + 1 <= runEnd; p += 2) {
        if (c.word(p, true)) ++c.symbols.counts.words;
      }
    } else if (cls == kClassBasic) {
      // Each line's link leads to the next line, up to the link of zero.
      for (int32_t line = a; line + 1 <= runEnd;) {
        const int32_t link = wordAt(c.map, line);
        if (link <= line || link > runEnd + 1 || !c.word(line, false, false)) break;
        ++c.symbols.counts.words;
        line = link;
      }
    }
    a = runEnd + 1;
  }
}

// Words in plain data (Hex Dump) that hold an address, where the bytes
// show it: the pointer of a jmp (...), a labelled instruction's address
// between zero bytes (a routine
// kept in a variable), or a run of at least three words into the program
// that rise by one small step of at least two (pointers to records of a size).
constexpr int32_t kPointerRun = 3;
constexpr int32_t kPointerStep = 64;

// A routine's first instruction: one that a jsr or jmp goes to, or the
// first after data or after an rts, rti or jmp.
bool routineStart(const CodeMap& map, int32_t address) {
  if (!isStart(map, address)) return false;
  if (map.called[static_cast<size_t>(address)]) return true;
  for (int32_t k = 1; k <= 3; ++k) {
    if (!isStart(map, address - k)) continue;
    const InstructionRow& row = instructionOf(byteAt(map, address - k));
    if (row.length != k) return false;
    return endsFlow(row.flow);
  }
  return true;
}

bool plainData(const Program& program, int32_t from, int32_t to) {
  for (int32_t p = from; p <= to; ++p) {
    if (p < program.startAddress || p > program.endAddress || readClass(program, p) != kClassHexDump) return false;
  }
  return true;
}

// Records of one size, each with a word at the same place that points
// into the program where a value may point: a table of records with a
// pointer in each, when at least kRecords of them follow each other.
constexpr int32_t kRecords = 8;
constexpr int32_t kLargestRecord = 8;
constexpr int32_t kRecordSpan = 0x300;

template <class IntoProgram>
void recordPointers(Collector& c, int32_t p, const IntoProgram& intoProgram) {
  for (int32_t size = 3; size <= kLargestRecord; ++size) {
    int32_t first = 1;  // p itself points into the program
    const int32_t base = wordAt(c.map, p);
    while (first < kRecords && std::abs(wordAt(c.map, p + size * first) - base) <= kRecordSpan &&
           intoProgram(p + size * first)) {
      ++first;
    }
    if (first < kRecords) continue;
    // Each into data (not code, not the launcher), no two the same, and
    // no further apart than a data area of the program.
    int32_t n = 0;
    int32_t low = 0xFFFF;
    int32_t high = 0;
    std::vector<int32_t> seen;
    for (; n < kTableEntries && intoProgram(p + size * n); ++n) {
      const int32_t value = wordAt(c.map, p + size * n);
      const ByteClass cls = readClass(c.program, value);
      if (cls == kClassAsm || cls == kClassBasic || std::find(seen.begin(), seen.end(), value) != seen.end() ||
          c.workedAsNumber(p + size * n) || c.workedAsNumber(p + size * n + 1)) {
        break;
      }
      low = std::min(low, value);
      high = std::max(high, value);
      if (high - low > kRecordSpan) break;
      seen.push_back(value);
    }
    if (n < kRecords) continue;
    for (int32_t k = 0; k < n; ++k) {
      if (c.word(p + size * k, false)) ++c.symbols.counts.words;
    }
    return;
  }
}

void findDataPointers(Collector& c) {
  const Program& program = c.program;
  const int32_t end = std::min(program.endAddress, 0xFFFF);
  // Per address: a word of plain data there points into the program (and
  // the run did not work on it as a number); worked out once.
  BitMap pointsIn(static_cast<size_t>(end - program.startAddress + 2));
  for (int32_t p = program.startAddress; p + 1 <= end; ++p) {
    const int32_t value = wordAt(c.map, p);
    if (value <= program.endAddress && moves(program, c.symbols, value) && plainData(program, p, p + 1) &&
        !(c.workedAsNumber(p) && c.workedAsNumber(p + 1))) {
      pointsIn.set(static_cast<size_t>(p - program.startAddress));
    }
  }
  size_t nextHeap = 0;  // the first of c.heapStarts at or after p
  auto intoProgram = [&](int32_t p) {
    return p >= program.startAddress && p + 1 <= end && pointsIn[static_cast<size_t>(p - program.startAddress)] &&
           c.free(p, 2);
  };
  for (int32_t p = program.startAddress + 1; p + 2 <= end; ++p) {
    // The words of a heap past the program, or over its last bytes (cc65
    // gives the code that runs once at the start to the heap).
    while (nextHeap < c.heapStarts.size() && c.heapStarts[nextHeap] < p) ++nextHeap;
    const bool heapHere = nextHeap < c.heapStarts.size() && c.heapStarts[nextHeap] == p;
    if (const int32_t heap = heapHere ? heapWords(program, p) : -1; heap > program.endAddress - kHeapSlack && moves(program, c.symbols, heap) &&
                                              c.free(p, 6)) {
      for (int32_t k = 0; k < 3; ++k) {
        if (c.word(p + 2 * k, false)) ++c.symbols.counts.words;
      }
      p += 5;
      continue;
    }
    if (!intoProgram(p)) continue;
    int32_t run = 1;
    const int32_t firstStep = wordAt(c.map, p + 2) - wordAt(c.map, p);
    for (; run < kTableEntries && intoProgram(p + 2 * run); ++run) {
      const int32_t step = wordAt(c.map, p + 2 * run) - wordAt(c.map, p + 2 * run - 2);
      if (step != firstStep || step < 2 || step > kPointerStep) break;
    }
    const int32_t value = wordAt(c.map, p);
    const bool routine = routineStart(c.map, value) &&
                         plainData(program, p - 1, p + 2) && byteAt(c.map, p - 1) == 0 && byteAt(c.map, p + 2) == 0;
    // The pointer of a jmp (...).
    const bool vector = c.map.pointer[static_cast<size_t>(p)];
    if (run < kPointerRun && !routine && !vector) {
      recordPointers(c, p, intoProgram);
      continue;
    }
    for (int32_t k = 0; k < run; ++k) {
      if (c.word(p + 2 * k, false)) ++c.symbols.counts.words;
    }
    p += 2 * run - 1;
  }
}

// The pairs of bytes that the run used as an address, where that address
// moves: a word where the high byte follows the low one in data, else a
// pair (immediates) or a table entry (data bytes apart).
void findUsedAddresses(Collector& c) {
  const AddressEvidence& evidence = c.program.addressEvidence;
  for (const AddressUse& use : evidence.uses) {
    const int32_t value = byteAt(c.map, use.low) | byteAt(c.map, use.high) << 8;
    const int32_t anchor = c.anchorOf(value, use.returnAddress);
    if (anchor < 0) continue;
    const bool code = readClass(c.program, use.low) == kClassAsm || readClass(c.program, use.high) == kClassAsm;
    if (!code && use.high == use.low + 1) {
      if (!c.free(use.low, 2)) continue;
      c.put(use.low, SymbolForm::kWord, value, anchor);
      ++c.symbols.counts.words;
    } else if (c.pair(use.low, use.high, value, anchor)) {
      ++(code ? c.symbols.counts.pairs : c.symbols.counts.tableEntries);
    }
  }
}

}  // namespace

Symbols findSymbols(const Program& program) {
  Symbols symbols;
  if (program.endAddress < program.startAddress) return symbols;
  symbols.byteValueFrom = program.startAddress;
  symbols.byteValue.assign(static_cast<size_t>(std::min(program.endAddress, 0xFFFF) - program.startAddress + 1), -1);
  symbols.movesTo = program.endAddress;
  const CodeMap map = makeCodeMap(program);
  const std::vector<int32_t>& starts = map.starts;
  Collector c{program, map, symbols, {}, {}};
  for (int32_t p = program.startAddress; p + 5 <= program.endAddress; ++p) {
    if (heapWords(program, p) >= 0) c.heapStarts.push_back(p);
  }
  if (program.addressEvidence.ran) {
    c.usedInRun = BitMap(kAddressSpace);
    for (const AddressUse& use : program.addressEvidence.uses) {
      c.usedInRun.set(static_cast<size_t>(use.low));
      c.usedInRun.set(static_cast<size_t>(use.high));
    }
  }
  findOperands(c, starts);
  PairScanner(c).scan(starts);
  findDataWords(c);
  findDataPointers(c);
  findUsedAddresses(c);

  symbols.counts.regions = static_cast<int32_t>(program.regions.size());
  return symbols;
}

int32_t labelSymbols(Program& program) {
  const Symbols symbols = findSymbols(program);
  int32_t added = 0;
  for (const SymbolicValue& v : symbols.values) {
    const int32_t address = v.anchor;
    if (findLabelByAddress(program.labels, address) >= 0) continue;
    std::string name = "D";
    name += hex4(address);
    if (!addLabel(program.labels, address, name)) break;
    ++added;
  }
  // The run addresses of regions that code uses: a label on the row that
  // runs there ("D" + the run address), which the listing shows for them.
  if (program.regions.empty()) return added;
  for (const int32_t pc : makeCodeMap(program).starts) {
    if (operandShapeOf(readByte(program, pc)).field != OperandField::kWord) continue;
    const int32_t value = readWord(program, pc + 1);
    const int32_t place = programAddressOf(program, value);
    if (value < 0x100 || place == value || findLabelByAddress(program.labels, value) >= 0 ||
        findLabelByAddress(program.labels, place) >= 0) {
      continue;
    }
    std::string name = "D";
    name += hex4(value);
    if (!addLabel(program.labels, place, name)) break;
    ++added;
  }
  return added;
}

std::string symbolsLine(const SymbolCounts& counts) {
  return "symbols: " + std::to_string(counts.operands) + " address operands, " + std::to_string(counts.pairs) +
         " immediate pairs, " + std::to_string(counts.words) + " words, " + std::to_string(counts.tableEntries) +
         " table entries, " + std::to_string(counts.regions) + " regions";
}

}  // namespace morva
