#include "browse/spawn_undo.h"

#include <cstdio>
#include <vector>

#include "browse/file_store.h"
#include "browse/prompt.h"
#include "trace/labels.h"
#include "browse/selection.h"
#include "trace/spawn_queue.h"
#include "trace/tracer.h"

namespace morva {

namespace {

constexpr size_t kCountWidth = 4;
constexpr size_t kAddressWidth = 4;

}  // namespace

bool writeUndoFile(Workspace& ws, std::string& reason) {
  Console& con = ws.console;
  const size_t length = loadedLength(ws);
  const int32_t count = labelCount(ws.labels);

  std::string bytes;
  bytes.reserve(length + kCountWidth + 20 * (static_cast<size_t>(count) + 1));
  for (size_t i = 0; i < length; ++i)
    bytes += static_cast<char>(readClass(ws, ws.startAddress + static_cast<int32_t>(i)));
  con.write(".");
  bytes += hex4(count);
  for (int32_t i = 0; i <= count; ++i) bytes += hex4(ws.labels.records[static_cast<size_t>(i)].address);
  for (int32_t i = 0; i <= count; ++i) {
    const LabelRecord record = ws.labels.records[static_cast<size_t>(i)];
    bytes.append(record.name.data(), record.name.size());
  }

  if (!replaceFile(kUndoFileName, bytes, reason)) return false;
  con.writeLine(".");
  return true;
}

bool readUndoFile(Workspace& ws, std::string& reason) {
  std::string bytes;
  std::string why;
  if (!readWholeFile(kUndoFileName, bytes, why)) {
    reason = std::string(kUndoFileName) + ": " + why;
    return false;
  }
  const size_t length = loadedLength(ws);
  if (bytes.size() < length + kCountWidth) {
    reason = std::string(kUndoFileName) + " is too short";
    return false;
  }
  const std::string countText = bytes.substr(length, kCountWidth);
  const int32_t count = parseHex4(countText);
  if (!isHex4(countText) || count > kMaxLabels) {
    reason = std::string(kUndoFileName) + " holds no valid label count";
    return false;
  }
  const size_t records = static_cast<size_t>(count) + 1;
  const size_t addressesAt = length + kCountWidth;
  const size_t namesAt = addressesAt + kAddressWidth * records;
  if (bytes.size() < namesAt + kLabelNameLength * records) {
    reason = std::string(kUndoFileName) + " is too short";
    return false;
  }
  std::vector<int32_t> addresses(static_cast<size_t>(count));
  for (int32_t i = 0; i < count; ++i) {
    const std::string text = bytes.substr(addressesAt + kAddressWidth * static_cast<size_t>(i), kAddressWidth);
    addresses[static_cast<size_t>(i)] = parseHex4(text);
    if (!isHex4(text) || (i > 0 && addresses[static_cast<size_t>(i)] <= addresses[static_cast<size_t>(i) - 1])) {
      reason = std::string(kUndoFileName) + " holds labels out of order";
      return false;
    }
  }

  // The file is sound: restore.
  applySavedState(ws, bytes, count, addresses, namesAt, kLabelNameLength);
  std::remove(kUndoFileName);
  ws.undoAvailable = 0;
  return true;
}

void spawnInteractive(Workspace& ws, BrowserState& state) {
  RowCursor cursor;
  cursor.cursorEntry = 0;
  cursor.phase = CursorPhase::kSpawn;
  if (!runRowCursor(ws, state, cursor)) return;  // Esc: the row stays selected

  Console& con = ws.console;
  con.clearScreen();
  con.write("Saving UNDO information.");
  std::string reason;
  if (!writeUndoFile(ws, reason)) {
    // Without the way back there is no trace.
    showMessage(ws, std::string("Cannot save ") + kUndoFileName + ": " + reason + "; nothing traced");
    return;
  }
  pushSpawn(ws, ws.selectionStart, "S");
  runTracer(ws);
  ws.undoAvailable = 1;
}

void undoSpawn(Workspace& ws) {
  if (ws.undoAvailable == 0) {
    showMessage(ws, "No UNDO file yet.");
    return;
  }
  std::string reason;
  if (!readUndoFile(ws, reason)) showMessage(ws, "Cannot undo: " + reason);
}

}  // namespace morva
