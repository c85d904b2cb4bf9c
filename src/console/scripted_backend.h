// A backend for tests: keys come from a list, time from a fake clock, and
// every frame the console shows is kept.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "console/console.h"

namespace morva {

// Thrown where the real terminal would end the process.
struct ProgramStopped {
  std::string message;
  int status;
};

struct Frame {
  Page cells;
  int cursorRow;
  int cursorColumn;
};

class ScriptedBackend : public Backend {
 public:
  // Keys delivered to waits (readLine, the browser, "Press any key...").
  void keys(std::initializer_list<std::string> list);
  void key(const std::string& k) { queue_.push_back({k, false}); }
  // Each character of text (UTF-8) as one key, then Enter.
  void typeLine(const std::string& text);
  // A key that is already waiting when the program merely polls (typed ahead),
  // so the tracer's per-step poll sees it.
  void typeAhead(const std::string& k) { queue_.push_back({k, true}); }
  size_t keysLeft() const { return queue_.size(); }

  void enterScreenMode() override { screenMode = true; }
  void present(const Page& page, int cursorRow, int cursorColumn) override;
  std::string readKey(int timeoutMs) override;
  int64_t nowMs() override { return clockMs; }
  void writePlain(const std::string& text) override { plainOutput += text; }
  [[noreturn]] void stop(const std::string& message, int status) override;

  bool screenMode = false;
  bool keepFrames = true;
  int64_t clockMs = 0;
  std::vector<Frame> frames;
  std::string plainOutput;

 private:
  struct Key {
    std::string text;
    bool typedAhead;
  };
  std::deque<Key> queue_;
};

}  // namespace morva
