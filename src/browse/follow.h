// Key "g" (follow the first row's operand), the back list of the jumps and
// Backspace (back to the place before the last jump).
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>

#include "core/workspace.h"

namespace morva {

struct BrowserState;

// Places the page's top stood on before each jump, the latest last.
constexpr size_t kBackListLength = 64;
struct BackList {
  std::deque<int32_t> places;
};

// Every jump of the browser ("j", "g", a cross-reference, a search): the
// current top goes on the back list (the oldest place drops off beyond 64)
// and `address` becomes the top.  A jump to the top itself is no jump.
void jumpTo(BrowserState& state, int32_t address);

// Key "g": the operand address of the instruction on the page's first row
// becomes the top when it lies inside the program; otherwise row 48 says
// why.
void followOperand(Workspace& ws, BrowserState& state);

// Backspace: the top goes back to the last place of the back list; with
// an empty list nothing happens.
void goBack(BrowserState& state);

}  // namespace morva
