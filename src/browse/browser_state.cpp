#include "browse/browser_state.h"

namespace morva {

int32_t rowBelowTop(const BrowserState& state) {
  // A page whose first row already runs past the end has no second row:
  // the last row of the program stays on top then.
  const bool onlyLastRow = entryCount(state.page.lineMap) <= 1 && state.page.nextPageAddress == state.topAddress;
  return onlyLastRow ? state.topAddress : state.page.secondRowAddress;
}

}  // namespace morva
