// The keys of the listing as one table: the key, its name and what it does
// on the help page, and the command it runs.  The browser's dispatch, the
// help page ("?") and "morva --help" all read it.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "browse/browser_state.h"
#include "core/workspace.h"

namespace morva {

using KeyCommand = void (*)(Workspace& ws, BrowserState& state);

struct BrowserKey {
  std::string_view code;       // as pollKey returns it
  std::string_view otherCode;  // the same key's other code, or "" (Backspace comes as 8 or 127)
  std::string_view name;       // on the help page
  std::string_view help;       // what it does, on the help page
  KeyCommand command;          // nullptr for Esc, which the browser's loop reads itself
  // While an undo is pending, each command that changes the classes or the
  // labels counts as one more change for the message of "u"; "a" starts
  // its own count and "u" ends it.  Only the keys that can change them
  // (c, l, i, f) are compared before and after, so that moving about costs
  // no copy of the state.
  bool countsForUndo;
};

// Every key of the listing, in the order of the help page.
std::span<const BrowserKey> browserKeys();

// The row of the key, or nullptr for a key that does nothing.
const BrowserKey* findBrowserKey(const std::string& key);

}  // namespace morva
