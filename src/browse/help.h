// Key "?": one page with every key of the browser.
#pragma once

#include <string>

#include "core/workspace.h"

namespace morva {

// One line per key, the key and what it does.
struct HelpLine {
  const char* key;
  const char* action;
};
extern const HelpLine kHelpLines[];
extern const size_t kHelpLineCount;

// The key, padded to its column, and the action: a row of the page.
std::string helpLineText(const HelpLine& line);

// Shows the page until a key is pressed; that key is not carried out.
void showHelp(Workspace& ws);

}  // namespace morva
