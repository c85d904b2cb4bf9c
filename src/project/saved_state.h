// What the project file and the undo file save: the classes of the loaded
// range and label records 0 to count, captured and applied as a whole.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/program.h"

namespace morva {

struct SavedState {
  std::string classes;               // one class byte per address of the loaded range
  std::vector<LabelRecord> records;  // records 0 to count: the labels and the empty record after them
  int32_t count() const { return static_cast<int32_t>(records.size()) - 1; }
};

// The classes of the loaded range and records 0 to labelCount.
SavedState captureState(const Program& program);

// Takes a state that was checked whole: the classes of the loaded range and
// the labels; the record after the last label and every record past it are
// empty whatever the state says (the records past it keep their names).
void applyState(Program& program, const SavedState& state);

}  // namespace morva
