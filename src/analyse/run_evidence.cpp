#include "analyse/run_evidence.h"

#include <algorithm>

#include "analyse/code_patterns.h"
#include "text/hex.h"
#include "machine/run.h"
#include "trace/instructions.h"

namespace morva {

namespace {

constexpr int32_t kLongestInlineData = 256;
// Entries of one table tried as paths, at most.
constexpr int32_t kMostTableEntriesTried = 32;
// A piece of code that ran outside the program is looked for in the
// program when it is at least this long, and found only where it stands once.
constexpr int32_t kShortestCopy = 6;
// Executed starts this far apart belong to one piece.
constexpr int32_t kPieceGap = 4;

// The vectors through which the machine calls a program's handlers: IRQ,
// BRK and NMI in the KERNAL's RAM, NMI and IRQ at the top.
constexpr int32_t kHandlerVectors[] = {0x0314, 0x0316, 0x0318, 0xFFFA, 0xFFFE};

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
  if (run.memory.size() == static_cast<size_t>(kAddressSpace)) {
    mapCopies(evidence, run, map);
    for (const int32_t vector : kHandlerVectors) {
      if ((run.seen[static_cast<size_t>(vector)] & kSeenWritten) == 0) continue;
      const int32_t handler = run.memory[static_cast<size_t>(vector)] | run.memory[static_cast<size_t>(vector + 1)] << 8;
      if (!inProgram(map, handler)) continue;
      if (std::find(evidence.handlers.begin(), evidence.handlers.end(), handler) == evidence.handlers.end()) {
        evidence.handlers.push_back(handler);
      }
    }
  }
  evidence.report.push_back(runStopLine(run));
}

void addExplored(RunEvidence& evidence, const ExploredPath& path, const CodeMap& map) {
  ++evidence.paths;
  ExploredCode code{path.from, {}};
  for (int32_t a = map.first; a <= map.last; ++a) {
    const uint8_t flags = path.seen[static_cast<size_t>(a)];
    // Bytes written before they ran may not be the program's own.
    if ((flags & (kSeenExecuted | kSeenWrittenBeforeExecuted)) != kSeenExecuted || executed(evidence, a)) continue;
    code.starts.push_back(a);
  }
  if (!code.starts.empty()) evidence.explored.push_back(std::move(code));
}

std::vector<Departure> branchesNotTaken(const CodeMap& map, const std::vector<uint8_t>& seen, size_t most) {
  auto ran = [&](int32_t a) { return (seen[static_cast<size_t>(a & 0xFFFF)] & kSeenExecuted) != 0; };
  std::vector<Departure> open;
  std::vector<Departure> known;
  for (int32_t a = map.first; a + 1 <= map.last; ++a) {
    const uint8_t flags = seen[static_cast<size_t>(a)];
    if ((flags & (kSeenExecuted | kSeenWrittenBeforeExecuted)) != kSeenExecuted) continue;
    if (instructionOf(byteAt(map, a)).flow != Flow::kBranch) continue;
    const int32_t next = a + 2;
    const int32_t target = next + static_cast<int8_t>(byteAt(map, a + 1));
    for (const auto& [side, other] : {std::pair{next, target}, std::pair{target, next}}) {
      if (ran(side) || !ran(other) || !inProgram(map, side)) continue;
      (isOpen(map, side) ? open : known)
          .push_back({static_cast<uint16_t>(a), static_cast<uint16_t>(side), "the branch at $" + hex4(a)});
    }
  }
  open.insert(open.end(), known.begin(), known.end());
  if (open.size() > most) open.resize(most);
  return open;
}

std::vector<Departure> tableEntriesNotRun(const CodeMap& map, const std::vector<uint8_t>& seen, size_t most) {
  auto ran = [&](int32_t a) { return (seen[static_cast<size_t>(a & 0xFFFF)] & kSeenExecuted) != 0; };
  std::vector<Departure> found;
  for (const CodeFinding& f : findCodePatterns(map)) {
    const bool table = f.kind == FindingKind::kSplitTable || (f.kind == FindingKind::kWordTable && !f.single);
    if (!table || !ran(f.at)) continue;
    const int32_t step = f.kind == FindingKind::kWordTable ? 2 : 1;
    const int32_t high = f.kind == FindingKind::kWordTable ? f.low + 1 : f.high;
    for (int32_t k = 0; k < kMostTableEntriesTried && found.size() < most; ++k) {
      const int32_t lo = f.low + step * k;
      const int32_t hi = high + step * k;
      if (!inProgram(map, lo) || !inProgram(map, hi)) break;
      const int32_t target = (byteAt(map, lo) | byteAt(map, hi) << 8) + (f.minusOne ? 1 : 0);
      if (!inProgram(map, target)) break;  // the table ends where its entries leave the program
      if (ran(target)) continue;
      // Pushed for an rts at f.at: the path takes the address off the stack as the rts would.
      found.push_back({static_cast<uint16_t>(f.at), static_cast<uint16_t>(target),
                       "entry " + std::to_string(k) + " of the table at $" + hex4(f.low),
                       static_cast<uint8_t>(f.minusOne ? 2 : 0)});
    }
  }
  return found;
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
