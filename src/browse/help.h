// Key "?": one page with every key of the browser.
#pragma once

#include <string>

#include "browse/browser_keys.h"
#include "core/workspace.h"

namespace morva {

// The key's name, padded to its column, and what it does: a row of the page.
std::string helpLineText(const BrowserKey& key);

// Shows the page until a key is pressed; that key is not carried out.
void showHelp(Workspace& ws);

}  // namespace morva
