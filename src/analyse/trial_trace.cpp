#include "analyse/trial_trace.h"

#include <algorithm>
#include <deque>

#include "machine/run_record.h"
#include "trace/instructions.h"

namespace morva {

namespace {

// The absolute address the instruction at `address` writes, or -1.
int32_t writtenAddress(const CodeMap& map, int32_t address) {
  const InstructionRow& row = instructionOf(byteAt(map, address));
  if (row.length != 3 || (row.access != Access::kWrite && row.access != Access::kReadModifyWrite)) return -1;
  return wordAt(map, address + 1);
}

}  // namespace

TrialTracer::TrialTracer() : mark_(kAddressSpace, 0), start_(kAddressSpace, 0) {}

TrialResult TrialTracer::trace(const CodeMap& map, std::span<const int32_t> starts, TrialRules rules,
                               const std::vector<uint8_t>* executed) {
  ++id_;
  TrialResult result;
  const bool strict = rules == TrialRules::kProposal;
  // Jumps and calls out of the program into RAM: kept only when their
  // operand is written by code (a vector patched at run time).
  std::vector<int32_t> patchedOperands;
  auto refuse = [&result](std::string_view why) {
    result.refusal = why;
    return false;
  };

  std::deque<int32_t> queue;
  for (int32_t start : starts) {
    result.labels.push_back({start, 'S'});
    queue.push_back(start);
  }
  // Queues a jump, call or branch target; false when the trace is refused.
  auto target = [&](int32_t operandAt, int32_t to, char prefix) {
    result.labels.push_back({to, prefix});
    if (inProgram(map, to)) {
      queue.push_back(to);
      return true;
    }
    if (!strict || isRomAddress(to)) return true;
    if (prefix == 'L') return refuse("branches out of the program");
    patchedOperands.push_back(operandAt);
    return true;
  };

  bool ok = true;
  while (ok && !queue.empty()) {
    int32_t pc = queue.front();
    queue.pop_front();
    while (ok) {
      if (!inProgram(map, pc)) {
        if (strict) ok = refuse("runs out of the program");
        break;
      }
      if (isCode(map, pc)) {
        if (strict && !isStart(map, pc)) ok = refuse("lands inside a known instruction");
        break;
      }
      if (marked(pc)) {
        if (strict && !markedStart(pc)) ok = refuse("lands inside an instruction of its own");
        break;
      }
      if (!isOpen(map, pc)) {
        if (strict) ok = refuse("meets data");
        break;
      }
      if (!strict && executed != nullptr && ((*executed)[static_cast<size_t>(pc)] & kSeenExecuted) == 0) {
        result.frontier.push_back(pc);
        break;
      }
      const InstructionRow& row = instructionOf(byteAt(map, pc));
      if (row.flow == Flow::kUndefined) {
        if (strict) ok = refuse("meets an undocumented opcode");
        break;
      }
      if (row.flow == Flow::kBreak && strict) {
        ok = refuse("meets a BRK");
        break;
      }
      bool fits = pc + row.length - 1 <= map.last;
      for (int32_t k = 1; fits && k < row.length; ++k) fits = isOpen(map, pc + k) && !marked(pc + k);
      if (!fits) {
        if (strict) ok = refuse("overlaps code or data");
        break;
      }
      for (int32_t k = 0; k < row.length; ++k) mark_[static_cast<size_t>(pc + k)] = id_;
      start_[static_cast<size_t>(pc)] = id_;
      result.starts.push_back(pc);
      result.codeBytes += row.length;

      const Successors next = successorsOf(row, pc, wordAt(map, pc + 1));
      if (next.target >= 0) ok = target(pc + 1, next.target, next.targetLabel);
      if (next.next < 0) break;
      pc = next.next;
    }
  }
  if (ok && !patchedOperands.empty()) {
    std::vector<int32_t> written;
    for (int32_t s : result.starts) {
      const int32_t w = writtenAddress(map, s);
      if (w >= 0) written.push_back(w);
    }
    for (int32_t operand : patchedOperands) {
      const bool patched = hasFlag(map, operand, kMapWritten) || hasFlag(map, operand + 1, kMapWritten) ||
                           std::find(written.begin(), written.end(), operand) != written.end() ||
                           std::find(written.begin(), written.end(), operand + 1) != written.end();
      if (!patched) {
        ok = refuse("jumps out of the program into RAM");
        break;
      }
    }
  }
  result.accepted = ok;
  if (!ok) {
    result.starts.clear();
    result.labels.clear();
    result.codeBytes = 0;
  }
  return result;
}

void keepTrial(CodeMap& map, const TrialResult& trial) {
  for (int32_t s : trial.starts) addCode(map, s);
}

}  // namespace morva
