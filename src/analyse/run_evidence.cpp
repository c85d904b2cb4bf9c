#include "analyse/run_evidence.h"

namespace morva {

namespace {

constexpr int32_t kLongestInlineData = 256;
constexpr uint8_t kJsrOpcode = 0x20;

bool executed(const RunEvidence& run, int32_t address) { return (run.seen[address & 0xFFFF] & kRunExecuted) != 0; }

}  // namespace

std::vector<InlineData> findInlineData(const CodeMap& map, const RunEvidence& run) {
  std::vector<InlineData> found;
  for (int32_t call = map.first; call + 3 <= map.last; ++call) {
    if (!executed(run, call) || byteAt(map, call) != kJsrOpcode || executed(run, call + 3)) continue;
    const int32_t first = call + 3;
    int32_t next = first;
    bool data = true;
    while (data && next <= map.last && next - first < kLongestInlineData && !executed(run, next)) {
      data = (run.seen[static_cast<size_t>(next)] & kRunRead) != 0;
      ++next;
    }
    // The run must have gone on right after the bytes it read.
    if (data && next > first && next <= map.last && executed(run, next)) found.push_back({call, first, next - 1});
  }
  return found;
}

}  // namespace morva
