// The interactive listing: one page, one key, one command, until Esc.
#pragma once

#include <cstdint>
#include <string>

#include "browse/follow.h"
#include "browse/search.h"
#include "core/workspace.h"
#include "render/line_map.h"
#include "trace/xrefs.h"

namespace morva {

// What "u" takes back, for its message: the address the last trace with
// "a" started from, and how many commands since changed the classes or the
// labels (each "c", each label created, edited or deleted, each import and
// each project loaded counts once).
struct UndoNote {
  int32_t spawnAddress = -1;
  int laterChanges = 0;
};

// The page position the browser and its commands share during a run.
struct BrowserState {
  int32_t topAddress = 0;
  LineMap lineMap;
  BackList back;        // where the jumps came from
  SearchState search;   // the last search, for "n"
  XrefIndex xrefs;      // built when "x" first needs it after a change
  UndoNote undo;        // set by a trace with "a"
};

// Up and page up step back this many rows in all (page up: one drawing).
constexpr int kPageUpSteps = 49;

void runBrowser(Workspace& ws);
// The same, on a state the caller keeps (tests read the page position).
// It starts the page at startAddress with no selection.
void runBrowser(Workspace& ws, BrowserState& state);

// The top address one row down from the page on screen (key down).
int32_t rowBelowTop(const Workspace& ws, const BrowserState& state);

// Carries out the command of one key of the browser.  While an undo is
// pending, a command that changes the classes or the labels counts as one
// more change in state.undo.
void browserCommand(Workspace& ws, BrowserState& state, const std::string& key);

}  // namespace morva
