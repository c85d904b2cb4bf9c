#include "browse/follow.h"

#include "browse/browser_state.h"
#include "browse/prompt.h"
#include "trace/xrefs.h"

namespace morva {

void jumpTo(BrowserState& state, int32_t address) {
  if (address == state.topAddress) return;
  std::deque<int32_t>& places = state.back.places;
  places.push_back(state.topAddress);
  if (places.size() > kBackListLength) places.pop_front();
  state.topAddress = address;
}

void followOperand(Workspace& ws, BrowserState& state) {
  const int32_t top = state.topAddress;
  if (readClass(ws, top) != kClassAsm) {
    showMessage(ws, "No instruction on the first row");
    return;
  }
  OperandRef ref;
  if (!operandRef(ws.program, top, ref)) {
    showMessage(ws, "The instruction has no operand address");
    return;
  }
  // A run address of a region: the row of the program that runs there.
  const int32_t target = programAddressOf(ws.program, ref.target);
  if (target < ws.program.startAddress || target > ws.program.endAddress) {
    showMessage(ws, "Address $" + hex4(ref.target) + " is outside program");
    return;
  }
  jumpTo(state, target);
}

void goBack(BrowserState& state) {
  std::deque<int32_t>& places = state.back.places;
  if (places.empty()) return;
  state.topAddress = places.back();
  places.pop_back();
}

}  // namespace morva
