// The real terminal, through ncursesw.
#pragma once

#include <memory>

#include "core/console.h"

namespace morva {

// A backend on the process's terminal.  Curses starts only when the screen
// mode is entered, so text written before that goes to standard output.
std::unique_ptr<Backend> makeCursesBackend();

}  // namespace morva
