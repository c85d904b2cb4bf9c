#include "project/undo_file.h"

#include <utility>
#include <vector>

namespace morva {

namespace {

constexpr size_t kCountWidth = 4;
constexpr size_t kAddressWidth = 4;

// The bytes of an undo file for a loaded range of `length` bytes with
// `records` label records (the labels and the empty one after them).
size_t undoSize(size_t length, size_t records) {
  return length + kCountWidth + (kAddressWidth + kLabelNameLength) * records;
}

}  // namespace

size_t largestUndo(size_t length) { return undoSize(length, kLabelRecords); }

std::string encodeUndo(const SavedState& state) {
  std::string bytes = state.classes;
  bytes.reserve(undoSize(state.classes.size(), state.records.size()));
  bytes += hex4(state.count());
  for (const LabelRecord& record : state.records) bytes += hex4(record.address);
  for (const LabelRecord& record : state.records) bytes.append(record.name.data(), record.name.size());
  return bytes;
}

std::string decodeUndo(const std::string& bytes, size_t length, SavedState& state) {
  if (bytes.size() < length + kCountWidth) return "is too short";
  const std::string countText = bytes.substr(length, kCountWidth);
  const int32_t count = parseHex4(countText);
  if (!isHex4(countText) || count > kMaxLabels) return "holds no valid label count";
  std::vector<LabelRecord> records(static_cast<size_t>(count) + 1);
  const size_t addressesAt = length + kCountWidth;
  const size_t namesAt = addressesAt + kAddressWidth * records.size();
  if (bytes.size() < undoSize(length, records.size())) return "is too short";
  for (size_t i = 0; i < records.size(); ++i) {
    bytes.copy(records[i].name.data(), kLabelNameLength, namesAt + kLabelNameLength * i);
    if (i == static_cast<size_t>(count)) break;  // the empty record's address is not read
    const std::string text = bytes.substr(addressesAt + kAddressWidth * i, kAddressWidth);
    records[i].address = parseHex4(text);
    if (!isHex4(text) || (i > 0 && records[i].address <= records[i - 1].address)) {
      return "holds labels out of order";
    }
  }
  state.classes = bytes.substr(0, length);
  state.records = std::move(records);
  return std::string();
}

std::string undoneState(const Program& program) {
  // The record after the last label may keep the name of a deleted one,
  // which an undo does not restore.
  SavedState state = captureState(program);
  state.records.back().name = makeLabelName("");
  return encodeUndo(state);
}

}  // namespace morva
