// What the browser and its commands share during a run: the page position,
// the jumps to go back along, the last search, the cross references and
// what "u" would take back.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "browse/follow.h"
#include "browse/search.h"
#include "core/workspace.h"
#include "render/line_map.h"
#include "render/page.h"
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
  PageFound page;  // what the page on screen found
  BackList back;        // where the jumps came from
  SearchState search;   // the last search, for "n"
  XrefIndex xrefs;      // built when "x" first needs it after a change
  UndoNote undo;        // set by a trace with "a"
  // Set by a command that ends the run (Esc during the trace of "a").
  std::optional<RunStop> stop;
};

// The top address one row down from the page on screen (key down).
int32_t rowBelowTop(const BrowserState& state);

}  // namespace morva
