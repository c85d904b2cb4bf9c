// The interactive listing: one page, one key, one command, until Esc.
#pragma once

#include <cstdint>
#include <string>

#include "browse/browser_state.h"
#include "core/workspace.h"

namespace morva {

// Up and page up step back this many rows in all (page up: one drawing).
constexpr int kPageUpSteps = 49;

// The listing until Esc leaves it, or until a command set ws.nextProgram.
void runBrowser(Workspace& ws);
// The same, on a state the caller keeps (tests read the page position).
// It starts the page at startAddress with no selection.
void runBrowser(Workspace& ws, BrowserState& state);

// The top address one row down from the page on screen (key down).
int32_t rowBelowTop(const BrowserState& state);

// Carries out the command of one key of the browser (browse/browser_keys);
// a key without one does nothing.  While an undo is pending, a command that
// changes the classes or the labels counts as one more change in
// state.undo.
void browserCommand(Workspace& ws, BrowserState& state, const std::string& key);

}  // namespace morva
