// The interactive listing: one page, one key, one command, until Esc.
#pragma once

#include <cstdint>
#include <string>

#include "core/workspace.h"

namespace morva {

// The page position the browser and its commands share during a run.
struct BrowserState {
  int32_t topAddress = 0;
  std::string lineMap;
};

void runBrowser(Workspace& ws);

}  // namespace morva
