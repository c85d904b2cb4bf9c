#include "browse/spawn_undo.h"

#include <unistd.h>

#include <cstdio>
#include <utility>

#include "analyse/run_analysis.h"
#include "browse/analysis_progress.h"
#include "browse/prompt.h"
#include "browse/selection.h"
#include "browse/unpack_offer.h"
#include "core/file_store.h"
#include "core/undo_lock.h"
#include "export/symbols.h"
#include "project/undo_file.h"
#include "render/page.h"
#include "render/tracer_display.h"
#include "trace/entry_labels.h"
#include "trace/spawn_queue.h"
#include "trace/tracer.h"

namespace morva {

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
  ws.undoRegions = ws.program.regions;
  ws.undoEvidence = ws.program.addressEvidence;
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
  ws.program.regions = ws.undoRegions;
  ws.program.addressEvidence = std::move(ws.undoEvidence);
  ws.undoEvidence = AddressEvidence{};
  // The labels before may have been a project's: the entry points are theirs.
  ws.program.entryPoints = entryPointsFromLabels(ws.program.labels);
  std::remove(kUndoFileName);
  release(ws.undoFile);
  ws.undoAvailable = false;
  return true;
}

namespace {

// Before a trace or an analysis: the state they change goes into the undo
// file first, on a cleared screen.  Without the way back the command is not
// carried out: false, with the reason and `refused` on row 48.
bool saveUndoFirst(Workspace& ws, const char* refused) {
  Console& con = ws.console;
  con.clearScreen();
  con.write("Saving UNDO information.");
  std::string reason;
  if (writeUndoFile(ws, reason)) return true;
  showMessage(ws, reason + refused);
  return false;
}

}  // namespace

void spawnInteractive(Workspace& ws, BrowserState& state) {
  RowCursor cursor;
  cursor.cursorEntry = 0;
  cursor.phase = CursorPhase::kSpawn;
  if (!runRowCursor(ws, state, cursor)) return;  // Esc: the row stays selected

  if (!saveUndoFirst(ws, "; nothing traced")) return;
  pushSpawn(ws, ws.selectionStart, "S");
  state.stop = runTracer(ws).stop;
  if (state.stop) return;  // Esc: the browser ends the run
  ws.undoAvailable = true;
  state.undo = UndoNote{ws.selectionStart, 0};
}

std::string undoneMessage(const UndoNote& note) {
  std::string message = note.spawnAddress < 0 ? std::string("Undone: analysis")
                                              : "Undone: trace from $" + hex4(note.spawnAddress);
  if (note.laterChanges == 1) message += ", and 1 later change";
  if (note.laterChanges > 1) message += ", and " + std::to_string(note.laterChanges) + " later changes";
  return message;
}

void analyseInteractive(Workspace& ws, BrowserState& state) {
  if (!saveUndoFirst(ws, "; nothing analysed")) return;
  const AnalysisReport report = runAnalysis(ws);
  labelSymbols(ws.program);
  ws.undoAvailable = true;
  state.undo = UndoNote{-1, 0};
  if (report.unpacked) offerUnpacked(ws, *report.unpacked);
}

void undoSpawn(Workspace& ws, BrowserState& state) {
  if (!ws.undoAvailable) {
    showMessage(ws, "No UNDO file yet.");
    return;
  }
  std::string reason;
  if (!readUndoFile(ws, reason)) {
    showMessage(ws, reason);
    return;
  }
  // The message goes under the page it belongs to.
  state.page = drawPage(ws, state.topAddress);
  showMessage(ws, undoneMessage(state.undo));
  state.undo = UndoNote{};
}

}  // namespace morva
