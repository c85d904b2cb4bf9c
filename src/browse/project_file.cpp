#include "browse/project_file.h"

#include <cstdint>
#include <vector>

#include "browse/comment_file.h"
#include "browse/file_store.h"
#include "browse/prompt.h"

namespace morva {

namespace {

constexpr size_t kCountSize = 4;
constexpr size_t kRecordSize = 4 + kLabelNameLength;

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

bool saveProject(Workspace& ws, const std::string& name) {
  const size_t length = loadedLength(ws);
  const int32_t count = labelCount(ws.labels);
  std::string bytes;
  bytes.reserve(length + kCountSize + kRecordSize * (static_cast<size_t>(count) + 1));
  for (size_t i = 0; i < length; ++i) {
    bytes += static_cast<char>(readClass(ws, ws.startAddress + static_cast<int32_t>(i)));
  }
  appendInt32(bytes, count);
  for (int32_t i = 0; i <= count; ++i) {
    const LabelRecord record = ws.labels.records[static_cast<size_t>(i)];
    appendInt32(bytes, record.address);
    bytes.append(record.name.data(), record.name.size());
  }
  std::string reason;
  if (!replaceFile(name, bytes, reason)) {
    showMessage(ws, "Cannot save " + name + ": " + reason);
    return false;
  }
  return true;
}

bool loadProject(Workspace& ws, const std::string& name) {
  std::string bytes;
  std::string reason;
  if (!readWholeFile(name, bytes, reason)) {
    showMessage(ws, "Cannot load " + name + ": " + reason);
    return false;
  }
  const size_t length = loadedLength(ws);
  if (bytes.size() < length + kCountSize) {
    showMessage(ws, "Cannot load " + name + ": too short for this program");
    return false;
  }
  const int32_t count = readInt32(bytes, length);
  if (count < 0 || count > kMaxLabels) {
    showMessage(ws, "Cannot load " + name + ": label count " + std::to_string(count) + " is out of range");
    return false;
  }
  const size_t recordsAt = length + kCountSize;
  const size_t needed = recordsAt + kRecordSize * (static_cast<size_t>(count) + 1);
  if (bytes.size() < needed) {
    showMessage(ws, "Cannot load " + name + ": too short for this program");
    return false;
  }
  std::vector<int32_t> addresses(static_cast<size_t>(count));
  for (int32_t i = 0; i < count; ++i) {
    const int32_t a = readInt32(bytes, recordsAt + kRecordSize * static_cast<size_t>(i));
    const bool ordered = i == 0 || a > addresses[static_cast<size_t>(i) - 1];
    if (a < 0 || a >= kAddressSpace || !ordered) {
      showMessage(ws, "Cannot load " + name + ": labels out of order");
      return false;
    }
    addresses[static_cast<size_t>(i)] = a;
  }

  // The file is sound: take it.
  applySavedState(ws, bytes, count, addresses, recordsAt + 4, kRecordSize);
  if (bytes.size() > needed) {
    showMessage(ws, "Warning: " + name + " is longer than expected; it may belong to another program");
  }
  return true;
}

void fileMenu(Workspace& ws) {
  Console& con = ws.console;
  con.locate(kPromptRow, 1);
  writeMenu(con, "ASCII export [S]ave [L]oad");

  const std::string key = con.waitKey();
  if (key != "s" && key != "l") return;
  const std::string answer = con.readLine("Filename: ");
  if (answer.empty()) return;
  const std::string name = answer + ".mrv";
  // The comments go into a file of their own beside the project.
  if (key == "s") {
    if (saveProject(ws, name)) saveComments(ws, commentFileName(answer));
  } else {
    if (loadProject(ws, name)) loadComments(ws, commentFileName(answer));
  }
}

}  // namespace morva
