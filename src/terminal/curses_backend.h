// The real terminal, through ncursesw.
#pragma once

#include <memory>
#include <string_view>

#include "console/console.h"

namespace morva {

// A backend on the process's terminal.  Curses starts only when the screen
// mode is entered, so text written before that goes to standard output as
// plain text.  Destroying the backend ends curses and restores the terminal.
//
// While the screen is up, the signals that would end the process (SIGHUP,
// SIGINT, SIGQUIT, SIGTERM, SIGUSR1, SIGUSR2, SIGALRM, SIGPIPE, SIGXCPU,
// SIGVTALRM, SIGPROF) only mark that they came; the next readKey (also the
// tracer's readKey(0)) restores the terminal and ends the run with status
// 128 + the signal number (SIGQUIT by its default action, which may dump
// core).  After readCtrlCAsEsc the terminal's interrupt character is off
// and Ctrl-C arrives as the key Esc; a SIGINT from another process still
// ends the run.  A terminal smaller than 80x50 shows a
// notice until it is large enough; Esc there ends the run with status 1.
std::unique_ptr<Backend> makeCursesBackend();

// How a CGA colour (0 to 15) is shown on a terminal: a colour in curses
// numbering (0 black, 1 red, 2 green, 3 yellow, 4 blue, 5 magenta, 6 cyan,
// 7 white, 8 to 15 their bright forms) and whether it needs bold.  With 16
// colours or more the bright CGA colours 8 to 15 use terminal colours 8 to
// 15; with fewer they use colours 0 to 7 in bold.
struct TerminalColour {
  int colour;
  bool bold;
  bool operator==(const TerminalColour&) const = default;
};
TerminalColour terminalColour(int cga, int terminalColours);

// Where the characters that came right after an Esc stand: kNone when they
// begin no control sequence (Esc was a key of its own), kPartial while a
// sequence (CSI "[" ..., SS3 "O" x) has not ended, kWhole once it has.
enum class EscapeTail { kNone, kPartial, kWhole };
EscapeTail escapeTail(std::u32string_view tail);

}  // namespace morva
