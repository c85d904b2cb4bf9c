#include "analyse/unpack.h"

#include <algorithm>
#include <cstring>

#include "text/hex.h"
#include "trace/instructions.h"

namespace morva {

namespace {

bool written(const uint8_t* seen, uint32_t a) { return (seen[a] & kSeenWritten) != 0; }

bool inside(const UnpackedProgram& stage, uint16_t pc) { return pc >= stage.first && pc <= stage.last; }

// In `cleared`: an address whose written flag was taken away; a later
// execution of it still counts as written before executed.
constexpr uint8_t kWrittenEarlier = 0x80;

// The flags of eight addresses at once, as one word.
constexpr uint64_t kEachByte = 0x0101010101010101;

uint64_t load8(const uint8_t* at) {
  uint64_t word;
  std::memcpy(&word, at, sizeof word);
  return word;
}

void store8(uint8_t* at, uint64_t word) { std::memcpy(at, &word, sizeof word); }

// An address executed that had its written flag taken away earlier: written
// before executed, as the run loop would have marked it.
uint64_t withWrittenBeforeExecuted(uint64_t seen, uint64_t cleared) {
  static_assert(kWrittenEarlier == 0x80 && kSeenExecuted == 0x01 && kSeenWrittenBeforeExecuted == 0x08);
  return seen | (((cleared >> 7) & seen & kEachByte) << 3);
}

void keepWrittenBeforeExecuted(const std::vector<uint8_t>& cleared, uint8_t* seen) {
  for (size_t a = 0; a < cleared.size(); a += 8) {
    store8(seen + a, withWrittenBeforeExecuted(load8(seen + a), load8(cleared.data() + a)));
  }
}

// The region of written addresses around `a`, which is written.
void writtenRegion(const uint8_t* seen, uint32_t a, uint32_t& first, uint32_t& last) {
  first = a;
  last = a;
  while (first > 0 && written(seen, first - 1)) --first;
  while (last < 0xFFFF && written(seen, last + 1)) ++last;
}

// True when every address of `stage` lies in one of `later`.
bool covered(const UnpackedProgram& stage, const std::vector<UnpackedProgram>& later, size_t from) {
  uint32_t next = stage.first;  // the first address not yet found covered
  for (bool grown = true; grown && next <= stage.last;) {
    grown = false;
    for (size_t k = from; k < later.size(); ++k) {
      if (later[k].first <= next && later[k].last >= next) {
        next = later[k].last + 1u;
        grown = true;
      }
    }
  }
  return next > stage.last;
}

}  // namespace

void UnpackWatcher::forgetWrites(uint8_t* seen) {
  if (cleared.empty()) {
    cleared.assign(0x10000, 0);
    pagesCleared.assign(0x100, 0);
  }
  // The executed flag goes with the written one, so that an execution from
  // now on shows again (the run loop marks it written before executed only
  // while the written flag stands).  Eight addresses at a time, and only
  // the pages written now or before: a program that begins a stage every
  // few hundred cycles pays little for it.
  constexpr uint64_t kTaken = (kSeenWritten | kSeenExecuted) * kEachByte;
  constexpr uint64_t kWrittenFlags = kSeenWritten * kEachByte;
  for (size_t page = 0; page < 0x100; ++page) {
    uint8_t* flags = seen + page * 0x100;
    uint64_t writtenNow = 0;
    for (size_t a = 0; a < 0x100; a += 8) writtenNow |= load8(flags + a);
    writtenNow &= kWrittenFlags;
    if (writtenNow == 0 && pagesCleared[page] == 0) continue;
    pagesCleared[page] = 1;
    uint8_t* taken = cleared.data() + page * 0x100;
    for (size_t a = 0; a < 0x100; a += 8) {
      uint64_t here = withWrittenBeforeExecuted(load8(flags + a), load8(taken + a));
      const uint64_t writtenHere = ((here >> 2) & kEachByte) * 0xFF;  // 0xFF for each written address
      store8(taken + a, load8(taken + a) | (writtenHere & ((kWrittenEarlier * kEachByte) | (here & kTaken))));
      store8(flags + a, here & ~(writtenHere & kTaken));
    }
  }
}

void UnpackWatcher::keepOnlyWhatCounts() {
  // A stage all of whose addresses lie in later ones can never be come back
  // to: an address of it is found in a later stage first.
  for (size_t k = stages.size() - 1; k-- > 0;) {
    if (covered(stages[k], stages, k + 1)) stages.erase(stages.begin() + static_cast<std::ptrdiff_t>(k));
  }
  if (stages.size() > kMostStagesKept) stages.erase(stages.begin(), stages.end() - kMostStagesKept);
}

bool UnpackWatcher::writingAStage(const uint8_t* seen) const {
  if (settled) return false;
  for (uint32_t a = 0; a <= 0xFFFF; ++a) {
    if (!written(seen, a)) continue;
    uint32_t first = 0;
    uint32_t last = 0;
    writtenRegion(seen, a, first, last);
    if (last - first + 1 >= kLeastUnpackedBytes) return true;
    a = last;
  }
  return false;
}

bool UnpackWatcher::enter(uint16_t pc, const WatchView& machine) {
  if (settled) {
    from = 0;  // nothing more to see
    to = 0x10000;
    alsoFlagged = 0;
    return false;
  }
  uint8_t* seen = machine.seen;
  if (machine.codeInRam && written(seen, pc)) {
    uint32_t first = 0;
    uint32_t last = 0;
    writtenRegion(seen, pc, first, last);
    if (last - first + 1 < kLeastUnpackedBytes) {
      // A routine: execution inside it is not looked at until it leaves.
      from = first;
      to = last + 1;
      alsoFlagged = 0;
      return false;
    }
    stages.push_back({pc, static_cast<uint16_t>(first), static_cast<uint16_t>(last),
                      std::vector<uint8_t>(machine.ram + first, machine.ram + last + 1), machine.cycles});
    forgetWrites(seen);
    keepOnlyWhatCounts();
  } else if (stages.size() >= 2 && !inside(stages.back(), pc)) {
    for (size_t k = stages.size() - 1; k-- > 0;) {
      if (!inside(stages[k], pc)) continue;
      // Back in an earlier stage's code: the later ones were its routines.
      stages.resize(k + 1);
      settled = true;
      return enter(pc, machine);
    }
  }
  // Outside written code the next look is at the first instruction start
  // in code written since, or in an earlier stage's code.
  watchUnwrittenCode(pc);
  return false;
}

void UnpackWatcher::watchUnwrittenCode(uint16_t pc) {
  alsoFlagged = kSeenWritten;
  from = 0;
  to = 0x10000;
  if (stages.size() < 2) return;
  // The addresses of earlier stages outside the newest: one piece below
  // it and one above it for each.
  const UnpackedProgram& newest = stages.back();
  auto avoid = [&](int32_t first, int32_t last) {
    if (first > last) return;
    if (last < pc) from = std::max<uint32_t>(from, static_cast<uint32_t>(last) + 1);
    if (first > pc) to = std::min<uint32_t>(to, static_cast<uint32_t>(first));
  };
  for (size_t k = 0; k + 1 < stages.size(); ++k) {
    const UnpackedProgram& stage = stages[k];
    avoid(stage.first, std::min<int32_t>(stage.last, newest.first - 1));
    avoid(std::max<int32_t>(stage.first, newest.last + 1), stage.last);
  }
}

void UnpackWatcher::restoreWritten(std::vector<uint8_t>& seen) const {
  if (cleared.empty()) return;
  keepWrittenBeforeExecuted(cleared, seen.data());
  for (size_t a = 0; a < seen.size(); ++a) seen[a] = static_cast<uint8_t>(seen[a] | (cleared[a] & ~kWrittenEarlier));
}

UnpackRun runUnpacking(const RunProgram& program, uint16_t entry, const RunOptions& options) {
  UnpackWatcher watcher;
  // The first instruction starts outside every region.
  watcher.from = 0;
  watcher.to = 0;
  UnpackRun run{runMachine(program, entry, options, &watcher), std::nullopt, std::nullopt};
  if (const UnpackedProgram* unpacked = watcher.unpacked()) {
    if (stageCanBeProgram(*unpacked)) {
      run.unpacked = *unpacked;
      const StopReason stop = run.record.stop;
      const bool cutShort =
          stop == StopReason::kBudgetSpent || stop == StopReason::kTimeLimit || stop == StopReason::kStopped;
      run.unpacked->mayUnpackFurther = cutShort && watcher.writingAStage(run.record.seen.data());
      run.unpacked->cutBy = stop;
    } else {
      run.wildAt = unpacked->entry;
    }
  }
  watcher.restoreWritten(run.record.seen);
  return run;
}

bool stageCanBeProgram(const UnpackedProgram& stage) {
  if (stage.first <= kLastStackAddress) return false;
  uint32_t pc = stage.entry;
  for (int n = 0; n < kEntryInstructions; ++n) {
    if (pc < stage.first || pc > stage.last) return true;  // on past the stage, after code
    const InstructionRow& row = instructionOf(stage.bytes[pc - stage.first]);
    if (!plausibleCode(row.flow)) return false;
    if (endsFlow(row.flow)) return true;
    pc += row.length;
  }
  return true;
}

std::string unpackedLine(const UnpackedProgram& program) {
  std::string line = "unpacked: entry ";
  line.append(hexAddress(program.entry)).append(", ").append(hexAddress(program.first)).append("-");
  line.append(hexAddress(program.last)).append(" (").append(std::to_string(program.bytes.size()));
  line.append(" bytes) after ").append(std::to_string(program.cycles)).append(" cycles");
  if (program.mayUnpackFurther) {
    line.append(program.cutBy == StopReason::kTimeLimit ? " (the run ended on its time limit"
                : program.cutBy == StopReason::kStopped ? " (the run was stopped"
                                                        : " (the run ended on its budget");
    line.append("; the program may unpack further)");
  }
  return line;
}

std::string notUnpackedLine(const RunRecord& record) {
  return std::string("not unpacked: ").append(runStopText(record));
}

std::string notUnpackedLine(const UnpackRun& run) {
  if (!run.wildAt) return notUnpackedLine(run.record);
  return std::string("not unpacked: the unpacker went wild at ").append(hexAddress(*run.wildAt));
}

std::string unpackedFileBytes(const UnpackedProgram& program) {
  std::string bytes;
  bytes.reserve(program.bytes.size() + 2);
  bytes.push_back(static_cast<char>(program.first & 0xFF));
  bytes.push_back(static_cast<char>(program.first >> 8));
  bytes.append(program.bytes.begin(), program.bytes.end());
  return bytes;
}

std::string unpackedFileName(const std::string& programStem) { return programStem + "-unpacked.prg"; }

}  // namespace morva
