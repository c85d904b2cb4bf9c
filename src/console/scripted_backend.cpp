#include "console/scripted_backend.h"

#include "text/cp437.h"
#include "console/keys.h"

namespace morva {

void ScriptedBackend::keys(std::initializer_list<std::string> list) {
  for (const auto& k : list) key(k);
}

void ScriptedBackend::typeLine(const std::string& text) {
  for (char ch : text) {
    // A UTF-8 continuation byte belongs to the character before it.
    const bool continuation = isUtf8Continuation(ch);
    if (continuation && !queue_.empty() && !queue_.back().typedAhead) {
      queue_.back().text += ch;
    } else {
      key(std::string(1, ch));
    }
  }
  key(kKeyEnter);
}

void ScriptedBackend::present(const Page& page, int cursorRow, int cursorColumn) {
  if (keepFrames) frames.push_back(Frame{page, cursorRow, cursorColumn});
}

std::string ScriptedBackend::readKey(int timeoutMs) {
  if (!queue_.empty() && (timeoutMs != 0 || queue_.front().typedAhead)) {
    std::string k = queue_.front().text;
    queue_.pop_front();
    return k;
  }
  if (timeoutMs < 0) throw ProgramStopped{"scripted keys ran out", -1};
  clockMs += timeoutMs;
  return std::string();
}

void ScriptedBackend::stop(const std::string& message, int status) {
  throw ProgramStopped{message, status};
}

}  // namespace morva
