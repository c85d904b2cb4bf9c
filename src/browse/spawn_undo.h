// Tracing from an address picked in the browser, with one level of undo.
#pragma once

#include <string>

#include "browse/browser.h"
#include "browse/saved_state.h"
#include "core/workspace.h"

namespace morva {

// The undo file, in the current directory.
inline constexpr char kUndoFileName[] = "undo.tmp";

// Key "a": picks an address with the row cursor (or typed), saves the undo
// file, queues the address and runs the tracer.
void spawnInteractive(Workspace& ws, BrowserState& state);

// Key "u": restores the classes and labels saved before the last spawn,
// draws the page and says on row 48 what was undone ("Undone: trace from
// $086F, and 1 later change").
void undoSpawn(Workspace& ws, BrowserState& state);

// The row-48 message after an undo.
std::string undoneMessage(const UndoNote& note);

// What an undo restores, the classes of the loaded range and the labels, in
// one piece that compares equal exactly when they are the same.
std::string undoneState(const Program& program);

// The bytes of an undo file holding the state: L class bytes, hex4(count), hex4 of the addresses of records 0 to
// count, the 16-character names of records 0 to count.
std::string encodeUndo(const SavedState& state);

// The largest undo file for a program of `length` bytes: the classes, the
// count and all kLabelRecords addresses and names.
size_t largestUndo(size_t length);

// Reads an undo file's bytes for a program of `length` bytes into state.
// Returns the reason it refuses them, to follow the file's name ("is too
// short", "holds no valid label count", "holds labels out of order"), or ""
// when it takes them.
std::string decodeUndo(const std::string& bytes, size_t length, SavedState& state);

// Saves the classes of the loaded range and the label table to the undo
// file and keeps it locked in ws.undoFile.  Writes "." after the classes
// and a final "." with a line break on the screen.  On failure returns
// false with the message to show ("undo.tmp is the program file" when the
// name leads to a file this run read, "undo.tmp is in use by another MORVA"
// while another run holds the file, else "Cannot save undo.tmp: " and the
// reason); an earlier undo file is then left as it was.
bool writeUndoFile(Workspace& ws, std::string& reason);

// Reads and checks the whole undo file, then restores classes and labels,
// deletes the file, lets its lock go and clears undoAvailable.  A missing
// or damaged file, or one that is no longer the file this run wrote (device,
// inode, size and modification time), changes nothing and gives false with
// the message to show.
bool readUndoFile(Workspace& ws, std::string& reason);

}  // namespace morva
