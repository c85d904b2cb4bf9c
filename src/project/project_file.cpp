#include "project/project_file.h"

#include <cstdint>
#include <utility>
#include <vector>

#include "core/regular_file.h"
#include "trace/entry_labels.h"

namespace morva {

namespace {

constexpr size_t kCountSize = 4;
constexpr size_t kAddressSize = 4;
constexpr size_t kRecordSize = kAddressSize + kLabelNameLength;

// The bytes of a project for a loaded range of `length` bytes with `records`
// label records (the labels and the empty one after them).
size_t projectSize(size_t length, size_t records) { return length + kCountSize + kRecordSize * records; }

void appendInt32(std::string& bytes, int32_t value) {
  const uint32_t v = static_cast<uint32_t>(value);
  for (int shift = 0; shift < 32; shift += 8) bytes += static_cast<char>((v >> shift) & 0xFF);
}

int32_t readInt32(const std::string& bytes, size_t at) {
  uint32_t v = 0;
  for (size_t k = 0; k < 4; ++k) v |= uint32_t{static_cast<unsigned char>(bytes[at + k])} << (8 * k);
  return static_cast<int32_t>(v);
}

}  // namespace

size_t largestProject(size_t length) { return projectSize(length, kLabelRecords); }

std::string encodeProject(const SavedState& state) {
  std::string bytes = state.classes;
  bytes.reserve(projectSize(state.classes.size(), state.records.size()));
  appendInt32(bytes, state.count());
  for (const LabelRecord& record : state.records) {
    appendInt32(bytes, record.address);
    bytes.append(record.name.data(), record.name.size());
  }
  return bytes;
}

std::string decodeProject(const std::string& bytes, size_t length, SavedState& state, bool& longer) {
  if (bytes.size() < length + kCountSize) return "too short for this program";
  const int32_t count = readInt32(bytes, length);
  if (count < 0 || count > kMaxLabels) return "label count " + std::to_string(count) + " is out of range";
  const size_t recordsAt = length + kCountSize;
  const size_t needed = projectSize(length, static_cast<size_t>(count) + 1);
  if (bytes.size() < needed) return "too short for this program";
  std::vector<LabelRecord> records(static_cast<size_t>(count) + 1);
  for (size_t i = 0; i < records.size(); ++i) {
    const size_t at = recordsAt + kRecordSize * i;
    records[i].address = readInt32(bytes, at);
    bytes.copy(records[i].name.data(), kLabelNameLength, at + kAddressSize);
    if (i == static_cast<size_t>(count)) break;  // the empty record's address is not read
    const int32_t a = records[i].address;
    if (a < 0 || a >= kAddressSpace || (i > 0 && a <= records[i - 1].address)) return "labels out of order";
  }
  state.classes = bytes.substr(0, length);
  state.records = std::move(records);
  longer = bytes.size() > needed;
  return std::string();
}

bool loadProject(Workspace& ws, const std::string& name, std::string& message) {
  message.clear();
  std::string bytes;
  std::string reason;
  SavedState state;
  bool longer = false;
  if (readWholeFile(name, static_cast<int64_t>(largestProject(loadedLength(ws))), bytes, reason)) {
    rememberInput(ws, FileRole::kProject, name);
    reason = decodeProject(bytes, loadedLength(ws), state, longer);
  }
  if (!reason.empty()) {
    message = "Cannot load " + name + ": " + reason;
    return false;
  }
  applyState(ws.program, state);
  // The project keeps its entry points as their labels Entry00, Entry01, ...
  ws.program.entryPoints = entryPointsFromLabels(ws.program.labels);
  if (longer) message = "Warning: " + name + " is longer than expected; it may belong to another program";
  return true;
}

}  // namespace morva
