#include "project/saved_state.h"

#include "trace/labels.h"

namespace morva {

SavedState captureState(const Program& program) {
  SavedState state;
  const size_t length = loadedLength(program);
  state.classes.reserve(length);
  for (size_t i = 0; i < length; ++i) {
    state.classes += static_cast<char>(readClass(program, program.startAddress + static_cast<int32_t>(i)));
  }
  const int32_t count = labelCount(program.labels);
  state.records.assign(program.labels.records.begin(), program.labels.records.begin() + count + 1);
  return state;
}

void applyState(Program& program, const SavedState& state) {
  for (LabelRecord& record : program.labels.records) record.address = kEmptyLabelAddress;
  for (size_t i = 0; i < state.classes.size(); ++i) {
    setClass(program, program.startAddress + static_cast<int32_t>(i), static_cast<unsigned char>(state.classes[i]));
  }
  const int32_t count = state.count();
  program.labels.count = count;
  for (int32_t i = 0; i <= count; ++i) {
    LabelRecord& record = program.labels.records[static_cast<size_t>(i)];
    if (i < count) record.address = state.records[static_cast<size_t>(i)].address;
    record.name = state.records[static_cast<size_t>(i)].name;
  }
}

}  // namespace morva
