// The undo file "undo.tmp": the classes and labels from before the last
// trace with "a", as bytes and back.
#pragma once

#include <cstddef>
#include <string>

#include "core/workspace.h"
#include "project/saved_state.h"

namespace morva {

// The undo file, in the current directory.
inline constexpr char kUndoFileName[] = "undo.tmp";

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

}  // namespace morva
