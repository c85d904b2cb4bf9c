#include "browse/comment_editor.h"

#include "browse/browser_state.h"
#include "browse/line_editor.h"

namespace morva {

void editComment(Workspace& ws, const BrowserState& state) {
  const uint16_t address = wrapAddress(state.topAddress);
  const auto found = ws.program.comments.find(address);
  std::string answer = found == ws.program.comments.end() ? std::string() : found->second;
  if (!editAnswer(ws, "Comment: ", answer)) return;
  answer = trimBlanks(answer);
  if (answer.empty()) {
    ws.program.comments.erase(address);
  } else {
    ws.program.comments[address] = answer;
  }
}

}  // namespace morva
