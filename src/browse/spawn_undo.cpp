#include "browse/spawn_undo.h"

#include <unistd.h>

#include <cstdio>
#include <utility>
#include <vector>

#include "browse/file_store.h"
#include "browse/prompt.h"
#include "render/page.h"
#include "trace/labels.h"
#include "browse/selection.h"
#include "trace/spawn_queue.h"
#include "trace/tracer.h"
#include "browse/undo_lock.h"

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

bool writeUndoFile(Workspace& ws, std::string& reason) {
  Console& con = ws.console;
  const std::string name = kUndoFileName;
  const SavedState state = captureState(ws.program);
  con.write(".");
  // A link of that name leading to the program file is never followed.
  reason = overwriteRefusal(ws, {{name, FileRole::kOutput}});
  if (!reason.empty()) return false;
  // Unless this run holds the file under the name already (a second
  // spawn), it locks that file first and keeps it locked until the new
  // file, locked before its rename, has taken its place.
  HeldFile claim;
  bool created = false;
  std::string why;
  if (!holdsName(ws.undoFile, name)) {
    const NameClaim got = claimName(name, claim, created, why);
    if (got == NameClaim::kInUse) reason = name + " is in use by another MORVA";
    if (got == NameClaim::kFailed) reason = writeFailureText("Cannot save ", name, why);
    if (got != NameClaim::kTaken) return false;
  }
  HeldFile written;
  const auto lock = [&written](int fd, std::string& lockReason) { return lockWritten(fd, written, lockReason); };
  if (!replaceFile(name, encodeUndo(state), why, lock) || !recordWritten(written, why)) {
    if (created && holdsName(claim, name)) ::unlink(kUndoFileName);  // the empty file made for the lock
    reason = writeFailureText("Cannot save ", name, why);
    return false;
  }
  ws.undoFile = std::move(written);
  con.writeLine(".");
  return true;
}

bool readUndoFile(Workspace& ws, std::string& reason) {
  const std::string name = kUndoFileName;
  const std::string changed = name + " was changed by another program; nothing undone";
  std::string why;
  const WrittenCheck before = checkWritten(ws.undoFile, name, why);
  if (before != WrittenCheck::kSame) {
    reason = before == WrittenCheck::kChanged ? changed : "Cannot undo: " + name + ": " + why;
    return false;
  }
  std::string bytes;
  if (!readWholeFile(kUndoFileName, static_cast<int64_t>(largestUndo(loadedLength(ws))), bytes, why)) {
    reason = "Cannot undo: " + name + ": " + why;
    return false;
  }
  // Replaced or written to while it was read.
  if (checkWritten(ws.undoFile, name, why) != WrittenCheck::kSame) {
    reason = changed;
    return false;
  }
  SavedState state;
  why = decodeUndo(bytes, loadedLength(ws), state);
  if (!why.empty()) {
    reason = "Cannot undo: " + name + " " + why;
    return false;
  }
  applyState(ws.program, state);
  std::remove(kUndoFileName);
  release(ws.undoFile);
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
    showMessage(ws, reason + "; nothing traced");
    return;
  }
  pushSpawn(ws, ws.selectionStart, "S");
  runTracer(ws);
  ws.undoAvailable = 1;
  state.undo = UndoNote{ws.selectionStart, 0};
}

std::string undoneMessage(const UndoNote& note) {
  std::string message = "Undone: trace from $" + hex4(note.spawnAddress);
  if (note.laterChanges == 1) message += ", and 1 later change";
  if (note.laterChanges > 1) message += ", and " + std::to_string(note.laterChanges) + " later changes";
  return message;
}

std::string undoneState(const Program& program) {
  // The record after the last label may keep the name of a deleted one,
  // which an undo does not restore.
  SavedState state = captureState(program);
  state.records.back().name = makeLabelName("");
  return encodeUndo(state);
}

void undoSpawn(Workspace& ws, BrowserState& state) {
  if (ws.undoAvailable == 0) {
    showMessage(ws, "No UNDO file yet.");
    return;
  }
  std::string reason;
  if (!readUndoFile(ws, reason)) {
    showMessage(ws, reason);
    return;
  }
  // The message goes under the page it belongs to.
  drawPage(ws, state.topAddress, state.lineMap);
  showMessage(ws, undoneMessage(state.undo));
  state.undo = UndoNote{};
}

}  // namespace morva
