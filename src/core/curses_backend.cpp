// Placeholder until the terminal backend lands: plain standard output.
#include "core/curses_backend.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace morva {
namespace {
class PlainBackend : public Backend {
 public:
  void enterScreenMode() override {}
  void present(const Page&, int, int) override {}
  std::string readKey(int) override { return std::string(); }
  int64_t nowMs() override {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return int64_t{ts.tv_sec} * 1000 + ts.tv_nsec / 1000000;
  }
  void writePlain(const std::string& text) override { std::fputs(text.c_str(), stdout); }
  [[noreturn]] void stop(const std::string& message, int status) override {
    std::fprintf(stderr, "%s\n", message.c_str());
    std::exit(status);
  }
};
}  // namespace

std::unique_ptr<Backend> makeCursesBackend() { return std::make_unique<PlainBackend>(); }

}  // namespace morva
