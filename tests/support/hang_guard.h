// Ends the test process (SIGALRM) when what runs within its scope waits
// for more than a few seconds: opening a FIFO for reading, for one, waits
// for a writer for ever.
#pragma once

#include <unistd.h>

namespace morva {

class HangGuard {
 public:
  HangGuard() { ::alarm(kSeconds); }
  ~HangGuard() { ::alarm(0); }
  HangGuard(const HangGuard&) = delete;
  HangGuard& operator=(const HangGuard&) = delete;

 private:
  static constexpr unsigned kSeconds = 10;
};

}  // namespace morva
