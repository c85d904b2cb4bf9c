// term.h defines a macro for every capability name, so it stays in this file.
#include "terminal/terminal_check.h"

#include <curses.h>
#include <term.h>
#include <unistd.h>

namespace morva {

namespace {

struct RequiredCapability {
  const char* name;  // terminfo name
  const char* what;
};

// The screen is drawn by moving the cursor to each changed cell.
constexpr RequiredCapability kRequired[] = {
    {"cup", "cursor addressing"},
};

bool hasString(const char* name) {
  const char* value = tigetstr(name);
  return value != nullptr && value != reinterpret_cast<const char*>(-1);
}

}  // namespace

std::string terminalShortcoming(const char* termName) {
  int error = 0;
  TERMINAL* previous = cur_term;
  if (setupterm(termName, STDOUT_FILENO, &error) != OK) {
    return error == -1 ? "no terminfo database was found" : "no terminfo entry";
  }
  std::string missing;
  for (const RequiredCapability& capability : kRequired) {
    if (hasString(capability.name)) continue;
    missing = std::string("no ") + capability.what + " (terminfo " + capability.name + ")";
    break;
  }
  TERMINAL* checked = set_curterm(previous);
  del_curterm(checked);
  return missing;
}

}  // namespace morva
