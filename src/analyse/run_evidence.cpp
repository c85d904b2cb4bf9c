#include "analyse/run_evidence.h"

#include <algorithm>

#include "machine/run.h"
#include "trace/instructions.h"

namespace morva {

namespace {

constexpr int32_t kLongestInlineData = 256;
// A piece of code that ran outside the program is looked for in the
// program when it is at least this long, and found only where it stands once.
constexpr int32_t kShortestCopy = 6;
// Executed starts this far apart belong to one piece.
constexpr int32_t kPieceGap = 4;

bool executed(const RunEvidence& run, int32_t address) { return (run.seen[address & 0xFFFF] & kSeenExecuted) != 0; }

// Where the bytes stand in the program, when they stand there once; -1 else.
int32_t findOnce(const CodeMap& map, const uint8_t* bytes, int32_t length) {
  int32_t found = -1;
  for (int32_t p = map.first; p + length - 1 <= map.last; ++p) {
    if (!std::equal(bytes, bytes + length, map.memory + p)) continue;
    if (found >= 0) return -1;
    found = p;
  }
  return found;
}

// The code that ran outside the program after it was written there: each
// piece counts as run where it stands in the program when all the bytes
// written around it (the copy) stand in the program once.  An unpacked
// program is no copy: its bytes are nowhere in the packed one.
void mapCopies(RunEvidence& evidence, const RunRecord& run, const CodeMap& map) {
  constexpr uint8_t kCopied = kSeenExecuted | kSeenWrittenBeforeExecuted;
  auto copied = [&](int32_t a) { return !inProgram(map, a) && (run.seen[static_cast<size_t>(a)] & kCopied) == kCopied; };
  for (int32_t a = 0; a < kAddressSpace;) {
    if (!copied(a)) {
      ++a;
      continue;
    }
    const int32_t first = a;
    std::vector<int32_t> starts;
    int32_t end = a;  // after the last instruction of the piece
    while (a < kAddressSpace && a - end < kPieceGap) {
      if (copied(a)) {
        starts.push_back(a);
        end = std::min<int32_t>(kAddressSpace, a + instructionOf(run.memory[static_cast<size_t>(a)]).length);
      }
      ++a;
    }
    // The bytes written around the piece, up to the program at most.
    auto written = [&](int32_t b) {
      return b >= 0 && b < kAddressSpace && (run.seen[static_cast<size_t>(b)] & kSeenWritten) != 0;
    };
    int32_t from = first;
    int32_t to = end;
    while (written(from - 1) && !inProgram(map, from - 1)) --from;
    while (written(to) && !inProgram(map, to)) ++to;
    if (inProgram(map, from - 1) || inProgram(map, to) || to - from < kShortestCopy) continue;
    const int32_t at = findOnce(map, run.memory.data() + from, to - from);
    if (at < 0) continue;
    for (int32_t s : starts) evidence.seen[static_cast<size_t>(at + s - from)] |= kSeenExecuted;
    ++evidence.copies;
    addRegion(evidence.regions, Region{at, at + to - from - 1, from});
  }
}

// The instruction that ran at `address` after a write to it differs from
// the program's own bytes there (as the memory stands at the end).
bool overwritten(const RunRecord& run, const CodeMap& map, int32_t address) {
  if ((run.seen[static_cast<size_t>(address)] & kSeenWrittenBeforeExecuted) == 0) return false;
  if (run.memory.size() != static_cast<size_t>(kAddressSpace)) return true;
  const int32_t length = instructionOf(run.memory[static_cast<size_t>(address)]).length;
  for (int32_t k = 0; k < length && address + k < kAddressSpace; ++k) {
    if (run.memory[static_cast<size_t>(address + k)] != map.memory[address + k]) return true;
  }
  return false;
}

}  // namespace

void addRun(RunEvidence& evidence, const RunRecord& run, const CodeMap& map) {
  for (int32_t a = 0; a < kAddressSpace && static_cast<size_t>(a) < run.seen.size(); ++a) {
    uint8_t flags = run.seen[static_cast<size_t>(a)];
    // Bytes written over the program's own before they ran are not its code.
    if (inProgram(map, a) && overwritten(run, map, a)) flags &= static_cast<uint8_t>(~kSeenExecuted);
    evidence.seen[static_cast<size_t>(a)] |= flags;
  }
  if (run.memory.size() == static_cast<size_t>(kAddressSpace)) mapCopies(evidence, run, map);
  evidence.report.push_back(runStopLine(run));
}

std::vector<InlineData> findInlineData(const CodeMap& map, const RunEvidence& run) {
  std::vector<InlineData> found;
  for (int32_t call = map.first; call + 3 <= map.last; ++call) {
    if (!executed(run, call) || instructionOf(byteAt(map, call)).flow != Flow::kCall || executed(run, call + 3)) continue;
    const int32_t first = call + 3;
    int32_t next = first;
    bool data = true;
    while (data && next <= map.last && next - first < kLongestInlineData && !executed(run, next)) {
      data = (run.seen[static_cast<size_t>(next)] & kSeenRead) != 0;
      ++next;
    }
    // The run must have gone on right after the bytes it read.
    if (data && next > first && next <= map.last && executed(run, next)) found.push_back({call, first, next - 1});
  }
  return found;
}

}  // namespace morva
