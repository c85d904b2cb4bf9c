// Where the listing row before an address starts.
#pragma once

#include <cstdint>

#include "core/workspace.h"

namespace morva {

// The address where the row before the one at `address` starts.  After code
// (the byte before `address` is of class Asm) that is the start of the last
// instruction that begins before `address`, decoded forward from the first
// address of that code run, so that moving up shows the rows moving down
// shows.  Every other row steps back by the width of its class.
int32_t stepBack(const Program& program, int32_t address);

// `count` steps back, each from the result of the one before, as `count`
// calls of stepBack give it (a page up); a code run is decoded once for all
// the steps that stay inside it.
int32_t stepBackRows(const Program& program, int32_t address, int count);

}  // namespace morva
