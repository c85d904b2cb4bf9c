// A trace tried on the analysis's map before anything is kept: it follows
// the code flow by the tracer's own rules and says whether the code it
// found can be trusted.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "analyse/code_map.h"

namespace morva {

enum class TrialRules : uint8_t {
  // A proposal (a table entry, a pointer, a gap): refused as a whole when
  // it meets an undocumented opcode or a BRK, leaves the program other than
  // by a call or jump into the ROMs, or lands inside a known instruction
  // or on data.
  kProposal,
  // An address the run executed: followed as the tracer follows a spawn,
  // each trail ending where the tracer's would, and also before data of a
  // class the analysis leaves alone, and (given what the run executed)
  // before an instruction the run did not execute: that address is left
  // in `frontier`, for a proposal of its own.
  kExecuted,
};

// A label the trace gives, as the spawn queue names what it queues.
struct LabelWish {
  int32_t address;
  char prefix;  // 'S' (spawn, jump and call targets) or 'L' (branch targets)
};

struct TrialResult {
  bool accepted = false;
  std::string_view refusal;       // why a proposal was refused
  std::vector<int32_t> starts;    // the new instructions, in the order traced
  std::vector<LabelWish> labels;  // in the order the tracer would queue them
  int32_t codeBytes = 0;
  std::vector<int32_t> frontier;  // kExecuted: where the run's code goes on unexecuted
};

// Addresses outside the program that a checked trace may call or jump to:
// the BASIC and KERNAL ROMs.
constexpr bool isRomAddress(int32_t address) {
  return (address >= 0xA000 && address <= 0xBFFF) || (address >= 0xE000 && address <= 0xFFFF);
}

// Runs trial traces on one map; holds the scratch marks they share, so
// that a trial costs only the instructions it decodes.
class TrialTracer {
 public:
  TrialTracer();
  // Traces from `start` on `map` without changing it.  `executed`: the
  // run's kSeen flags by address, for kExecuted (nullptr: every address
  // counts as executed).
  TrialResult trace(const CodeMap& map, int32_t start, TrialRules rules,
                    const std::vector<uint8_t>* executed = nullptr) {
    return trace(map, std::span<const int32_t>(&start, 1), rules, executed);
  }
  // One trace from several starts, kept or refused as a whole.
  TrialResult trace(const CodeMap& map, std::span<const int32_t> starts, TrialRules rules,
                    const std::vector<uint8_t>* executed = nullptr);
  // How many trial traces it made: the paths the analysis explored.
  uint32_t trials() const { return id_; }

 private:
  bool marked(int32_t address) const { return mark_[static_cast<size_t>(address & 0xFFFF)] == id_; }
  bool markedStart(int32_t address) const { return start_[static_cast<size_t>(address & 0xFFFF)] == id_; }

  std::vector<uint32_t> mark_;   // == id_: a byte of this trial's code
  std::vector<uint32_t> start_;  // == id_: an instruction start of this trial
  uint32_t id_ = 0;
};

// Keeps an accepted trial's code in the map.
void keepTrial(CodeMap& map, const TrialResult& trial);

}  // namespace morva
