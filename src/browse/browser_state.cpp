#include "browse/browser_state.h"

namespace morva {

int32_t rowBelowTop(const Workspace& ws, const BrowserState& state) {
  // A page whose first row already runs past the end leaves secondRowAddress
  // from an earlier page; the last row of the program stays on top then.
  const bool onlyLastRow = entryCount(state.lineMap) <= 1 && ws.nextPageAddress == state.topAddress;
  return onlyLastRow ? state.topAddress : ws.secondRowAddress;
}

}  // namespace morva
