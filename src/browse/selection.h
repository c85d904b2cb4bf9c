// The row cursor, the selection it marks, and the class menu.
#pragma once

#include <cstdint>
#include <string>

#include "browse/browser_state.h"
#include "core/workspace.h"

namespace morva {

// What the row cursor is picking, which decides its highlight, its scroll
// margin at the bottom edge and what a typed address (key "a") does.
enum class CursorPhase {
  kStart,  // start of a selection: highlight start and end, margin 0
  kEnd,    // end of a selection: highlight the end only, margin 1
  kSpawn,  // start address of a trace: like kStart
};

struct RowCursor {
  int32_t cursorEntry = 0;  // index of the LineMap entry under the cursor
  CursorPhase phase = CursorPhase::kStart;
  bool typed = false;  // the cursor was ended by a typed address
};

// One move of the cursor, scrolling the page at the edges and passing over
// separator rows.  The margin is 0 or 1 (see CursorPhase).
void cursorUp(Workspace& ws, BrowserState& state, RowCursor& cursor);
void cursorDown(Workspace& ws, BrowserState& state, RowCursor& cursor, int margin);

// Turns of the cursor until Enter or Esc (or an accepted typed address,
// which counts as Enter).  Returns true for Enter, false for Esc.
bool runRowCursor(Workspace& ws, BrowserState& state, RowCursor& cursor);

// Key "s": marks selectionStart..selectionEnd, or clears both to -1.
void selectRange(Workspace& ws, BrowserState& state);

// The class a key of the class menu gives the selection whose first byte
// has class `first`, or -1 for none.
int classForKey(const std::string& key, ByteClass first);

// Key "c": gives every address of the selection the class chosen from the menu.
void classifySelection(Workspace& ws);

}  // namespace morva
