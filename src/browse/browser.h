// The interactive listing: one page, one key, one command, until Esc.
#pragma once

#include <cstdint>
#include <string>

#include "browse/follow.h"
#include "browse/search.h"
#include "core/workspace.h"
#include "trace/xrefs.h"

namespace morva {

// The page position the browser and its commands share during a run.
struct BrowserState {
  int32_t topAddress = 0;
  std::string lineMap;
  BackList back;        // where the jumps came from
  SearchState search;   // the last search, for "n"
  XrefIndex xrefs;      // built when "x" first needs it after a change
};

// Up and page up step back this many rows in all (page up: one drawing).
constexpr int kPageUpSteps = 49;

void runBrowser(Workspace& ws);
// The same, on a state the caller keeps (tests read the page position).
// It starts the page at startAddress with no selection.
void runBrowser(Workspace& ws, BrowserState& state);

// The top address one row down from the page on screen (key down).
int32_t rowBelowTop(const Workspace& ws, const BrowserState& state);

// Carries out the command of one key of the browser.
void browserCommand(Workspace& ws, BrowserState& state, const std::string& key);

}  // namespace morva
