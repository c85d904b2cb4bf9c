// Tracing from an address picked in the browser, with one level of undo.
#pragma once

#include <string>

#include "browse/browser_state.h"
#include "core/workspace.h"

namespace morva {

// Key "a": picks an address with the row cursor (or typed), saves the undo
// file, queues the address and runs the tracer.  Esc during the trace
// leaves its stop in state.stop, for the browser to end the run.
void spawnInteractive(Workspace& ws, BrowserState& state);

// Key "r": saves the undo file as a spawn does, then runs the analysis
// with its report; "u" takes it back as it takes back a spawn.  When the
// run unpacked the program, offers to go on with the unpacked program
// (browse/unpack_offer).
void analyseInteractive(Workspace& ws, BrowserState& state);

// Key "u": restores the classes and labels saved before the last spawn,
// draws the page and says on row 48 what was undone ("Undone: trace from
// $086F, and 1 later change").
void undoSpawn(Workspace& ws, BrowserState& state);

// The row-48 message after an undo.
std::string undoneMessage(const UndoNote& note);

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
