// Whether a terminal can show MORVA's screen at all, judged from its
// terminfo entry before curses writes anything to it.
#pragma once

#include <string>

namespace morva {

// What the terminal named termName (as in TERM) lacks: "" when it can show
// the screen, else why not: "no terminfo entry", or the capability that is
// missing ("no cursor addressing (terminfo cup)").
std::string terminalShortcoming(const char* termName);

}  // namespace morva
