#include "analyse/code_patterns.h"

#include <algorithm>
#include <array>
#include <map>
#include <optional>
#include <utility>

#include "trace/instructions.h"

namespace morva {

namespace {

// Two stores make one address only this many instructions apart.
constexpr int32_t kPairWindow = 16;
// How far a routine that takes an address in registers is followed.
constexpr int32_t kRoutineSteps = 24;
constexpr size_t kKeptStores = 16;

enum class Kind : uint8_t {
  kUnknown,
  kImmediate,  // address: the byte
  kRead,       // address: the byte read (the base plus the index steps since it was loaded)
  kArgument,   // address: the register the routine was handed it in
};

enum Register : uint8_t { kA, kX, kY, kRegisters };
constexpr uint8_t kNoIndex = kRegisters;

struct Value {
  Kind kind = Kind::kUnknown;
  int32_t address = 0;
  uint8_t index = kNoIndex;  // kRead: the index register
};

struct Store {
  int32_t address;
  Value value;
  int32_t step;
};

bool isVector(int32_t address) {
  return std::find(std::begin(kVectorAddresses), std::end(kVectorAddresses), address) != std::end(kVectorAddresses);
}

struct RoutineArguments {
  uint8_t low = kNoIndex;
  uint8_t high = kNoIndex;
  bool found() const { return low != kNoIndex; }
};

class Scanner {
 public:
  Scanner(const CodeMap& map, const std::vector<int32_t>& indirectPointers,
          std::map<int32_t, RoutineArguments>& routines)
      : map_(map), indirect_(indirectPointers), routines_(routines) {}

  // Walks one run of known code from `from`, handing what it finds to out.
  void scanRun(int32_t from, std::vector<CodeFinding>& out) {
    out_ = &out;
    reset();
    for (int32_t pc = from; isStart(map_, pc);) {
      pc = step(pc);
    }
  }

  // What the routine at `entry` does with the registers it is called with.
  RoutineArguments routine(int32_t entry) {
    std::vector<CodeFinding> none;
    out_ = &none;
    reset();
    registers_ = {Value{Kind::kArgument, kA, kNoIndex}, Value{Kind::kArgument, kX, kNoIndex},
                  Value{Kind::kArgument, kY, kNoIndex}};
    arguments_ = RoutineArguments{};
    int32_t pc = entry;
    bool jumped = false;
    for (int32_t n = 0; n < kRoutineSteps && isStart(map_, pc) && !arguments_.found(); ++n) {
      const InstructionRow& row = instructionOf(byteAt(map_, pc));
      if (row.flow == Flow::kJump && !jumped) {  // one tail jump is followed
        jumped = true;
        pc = wordAt(map_, pc + 1);
        continue;
      }
      if (row.flow == Flow::kCall) break;  // what comes back is not known
      const int32_t next = step(pc);
      if (!fallsThrough(row.flow)) break;
      pc = next;
    }
    return arguments_;
  }

 private:
  void reset() {
    registers_ = {};
    delta_ = {};
    stack_.clear();
    stores_.clear();
  }

  // Where an address is put so that code is reached through it.
  bool isPointerSlot(int32_t address) const {
    if (isVector(address)) return true;
    if (std::binary_search(indirect_.begin(), indirect_.end(), address)) return true;
    // The operand of a jmp or jsr, in known code or in the bytes.
    const int32_t op = address - 1;
    if (!inProgram(map_, op)) return false;
    const Flow flow = instructionOf(byteAt(map_, op)).flow;
    if (flow != Flow::kJump && flow != Flow::kCall) return false;
    return isStart(map_, op) || !isCode(map_, op);
  }

  Value load(const InstructionRow& row, int32_t pc) const {
    switch (row.mode) {
      case Mode::kImmediate:
        return {Kind::kImmediate, byteAt(map_, pc + 1), kNoIndex};
      case Mode::kAbsolute:
        return {Kind::kRead, wordAt(map_, pc + 1), kNoIndex};
      case Mode::kAbsoluteX:
        return {Kind::kRead, wordAt(map_, pc + 1) + delta_[kX], kX};
      case Mode::kAbsoluteY:
        return {Kind::kRead, wordAt(map_, pc + 1) + delta_[kY], kY};
      default:
        return {};
    }
  }

  void combine(const Value& low, const Value& high, bool minusOne, int32_t at) {
    if (low.kind != high.kind) return;
    CodeFinding f;
    f.at = at;
    f.minusOne = minusOne;
    switch (low.kind) {
      case Kind::kUnknown:
        return;
      case Kind::kArgument:
        if (!minusOne && !arguments_.found()) arguments_ = {static_cast<uint8_t>(low.address),
                                                            static_cast<uint8_t>(high.address)};
        return;
      case Kind::kImmediate:
        f.kind = FindingKind::kPointer;
        f.target = (low.address | high.address << 8) + (minusOne ? 1 : 0);
        break;
      case Kind::kRead:
        if (low.index != high.index) return;
        if (high.address == low.address + 1) {
          f.kind = FindingKind::kWordTable;
          f.single = low.index == kNoIndex;
        } else {
          f.kind = FindingKind::kSplitTable;
          f.high = high.address;
        }
        f.low = low.address;
        break;
    }
    out_->push_back(f);
  }

  void store(int32_t address, const Value& value, int32_t at) {
    for (const Store& s : stores_) {
      if (step_ - s.step > kPairWindow) continue;
      if (s.address == address - 1 && isPointerSlot(address - 1)) combine(s.value, value, false, at);
      if (s.address == address + 1 && isPointerSlot(address)) combine(value, s.value, false, at);
    }
    std::erase_if(stores_, [address](const Store& s) { return s.address == address; });
    if (stores_.size() >= kKeptStores) stores_.erase(stores_.begin());
    stores_.push_back({address, value, step_});
  }

  void call(int32_t entry, int32_t at) {
    if (!isStart(map_, entry)) return;
    auto found = routines_.find(entry);
    if (found == routines_.end()) {
      // Marks the entry first, so that a routine reaching itself ends.
      found = routines_.emplace(entry, RoutineArguments{}).first;
      Scanner inner(map_, indirect_, routines_);
      found->second = inner.routine(entry);
    }
    const RoutineArguments& args = found->second;
    if (args.found()) combine(registers_[args.low], registers_[args.high], false, at);
  }

  // Carries out one instruction on the values; returns the next address.
  int32_t step(int32_t pc) {
    using enum Operation;
    const InstructionRow& row = instructionOf(byteAt(map_, pc));
    ++step_;
    const int32_t next = pc + row.length;
    // What it writes is unknown here unless the cases below say what.
    if (row.writes & kWritesA) registers_[kA] = {};
    if (row.writes & kWritesX) registers_[kX] = {};
    if (row.writes & kWritesY) registers_[kY] = {};
    switch (row.operation) {
      case kLda:
        registers_[kA] = load(row, pc);
        break;
      case kLdx:
        registers_[kX] = load(row, pc);
        delta_[kX] = 0;
        break;
      case kLdy:
        registers_[kY] = load(row, pc);
        delta_[kY] = 0;
        break;
      case kTax:
        registers_[kX] = registers_[kA];
        delta_[kX] = 0;
        break;
      case kTay:
        registers_[kY] = registers_[kA];
        delta_[kY] = 0;
        break;
      case kTxa:
        registers_[kA] = registers_[kX];
        break;
      case kTya:
        registers_[kA] = registers_[kY];
        break;
      case kInx:
      case kDex:
        registers_[kX] = {};
        delta_[kX] += row.operation == kInx ? 1 : -1;
        break;
      case kIny:
      case kDey:
        registers_[kY] = {};
        delta_[kY] += row.operation == kIny ? 1 : -1;
        break;
      case kPha:
        stack_.push_back(registers_[kA]);
        break;
      case kPhp:
        stack_.push_back({});
        break;
      case kPla:
      case kPlp: {
        const Value top = stack_.empty() ? Value{} : stack_.back();
        if (!stack_.empty()) stack_.pop_back();
        if (row.operation == kPla) registers_[kA] = top;
        break;
      }
      case kSta:
      case kStx:
      case kSty:
        if (row.mode == Mode::kAbsolute || row.mode == Mode::kZeroPage) {
          const int32_t address = row.mode == Mode::kAbsolute ? wordAt(map_, pc + 1) : byteAt(map_, pc + 1);
          const Register r = row.operation == kSta ? kA : row.operation == kStx ? kX : kY;
          store(address, registers_[r], pc);
        }
        break;
      case kJsr:
        call(wordAt(map_, pc + 1), pc);
        registers_ = {};
        break;
      case kJmp:
        // The pointer of a jmp (...) is a slot: its stores were looked at.
        if (row.flow == Flow::kJump) call(wordAt(map_, pc + 1), pc);
        reset();
        break;
      case kRts:
        if (stack_.size() >= 2) combine(stack_[stack_.size() - 1], stack_[stack_.size() - 2], true, pc);
        reset();
        break;
      case kRti:
      case kBrk:
        reset();
        break;
      default:
        if (row.access == Access::kReadModifyWrite && row.length == 3) {
          const int32_t address = wordAt(map_, pc + 1);
          std::erase_if(stores_, [address](const Store& s) { return s.address == address; });
        }
        break;
    }
    return next;
  }

  const CodeMap& map_;
  const std::vector<int32_t>& indirect_;
  std::map<int32_t, RoutineArguments>& routines_;
  std::vector<CodeFinding>* out_ = nullptr;
  std::array<Value, kRegisters> registers_{};
  std::array<int32_t, kRegisters> delta_{};
  std::vector<Value> stack_;
  std::vector<Store> stores_;
  int32_t step_ = 0;
  RoutineArguments arguments_;
};

// Instructions between the two loads of an immediate pair, at most.
constexpr size_t kPairDistance = 4;

}  // namespace

std::vector<int32_t> immediatePairAddresses(const CodeMap& map) {
  std::vector<int32_t> pairs;
  std::vector<int32_t> recent;  // the instructions before, in this run of code
  for (int32_t pc : knownStarts(map)) {
    if (!recent.empty() && recent.back() + instructionOf(byteAt(map, recent.back())).length != pc) recent.clear();
    const InstructionRow& row = instructionOf(byteAt(map, pc));
    if (row.mode == Mode::kImmediate) {
      for (int32_t before : recent) {
        if (instructionOf(byteAt(map, before)).mode != Mode::kImmediate) continue;
        pairs.push_back(byteAt(map, before + 1) | byteAt(map, pc + 1) << 8);
        pairs.push_back(byteAt(map, pc + 1) | byteAt(map, before + 1) << 8);
      }
    }
    recent.push_back(pc);
    if (recent.size() > kPairDistance) recent.erase(recent.begin());
    if (row.flow != Flow::kNext && row.flow != Flow::kBranch && row.flow != Flow::kCall) recent.clear();
  }
  std::sort(pairs.begin(), pairs.end());
  pairs.erase(std::unique(pairs.begin(), pairs.end()), pairs.end());
  return pairs;
}

std::vector<CodeFinding> findCodePatterns(const CodeMap& map) {
  const std::vector<int32_t> starts = knownStarts(map);
  std::vector<int32_t> indirect;
  for (int32_t s : starts) {
    if (instructionOf(byteAt(map, s)).flow == Flow::kIndirectJump) indirect.push_back(wordAt(map, s + 1));
  }
  std::sort(indirect.begin(), indirect.end());
  std::map<int32_t, RoutineArguments> routines;
  std::vector<CodeFinding> found;
  Scanner scanner(map, indirect, routines);
  for (size_t i = 0; i < starts.size(); ++i) {
    // Each run of code from its first instruction.
    if (i > 0 && starts[i - 1] + instructionOf(byteAt(map, starts[i - 1])).length == starts[i]) continue;
    scanner.scanRun(starts[i], found);
  }
  return found;
}

}  // namespace morva
