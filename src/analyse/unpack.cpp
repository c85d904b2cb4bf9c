#include "analyse/unpack.h"

#include <algorithm>

#include "console/hex.h"
#include "trace/instructions.h"

namespace morva {

namespace {

bool written(const uint8_t* seen, uint32_t a) { return (seen[a] & kSeenWritten) != 0; }

bool inside(const UnpackedProgram& stage, uint16_t pc) { return pc >= stage.first && pc <= stage.last; }

std::string hexAddress(uint16_t address) { return std::string("$").append(hex4(address)); }

// In `cleared`: an address whose written flag was taken away; a later
// execution of it still counts as written before executed.
constexpr uint8_t kWrittenEarlier = 0x80;

void keepWrittenBeforeExecuted(const std::vector<uint8_t>& cleared, uint8_t* seen) {
  for (size_t a = 0; a < cleared.size(); ++a) {
    if ((cleared[a] & kWrittenEarlier) != 0 && (seen[a] & kSeenExecuted) != 0) seen[a] |= kSeenWrittenBeforeExecuted;
  }
}

}  // namespace

void UnpackWatcher::forgetWrites(uint8_t* seen) {
  if (cleared.empty()) cleared.assign(0x10000, 0);
  keepWrittenBeforeExecuted(cleared, seen);
  // The executed flag goes with the written one, so that an execution from
  // now on shows again (the run loop marks it written before executed only
  // while the written flag stands).
  constexpr uint8_t kTaken = kSeenWritten | kSeenExecuted;
  for (size_t a = 0; a < cleared.size(); ++a) {
    if ((seen[a] & kSeenWritten) == 0) continue;
    cleared[a] = static_cast<uint8_t>(cleared[a] | kWrittenEarlier | (seen[a] & kTaken));
    seen[a] = static_cast<uint8_t>(seen[a] & ~kTaken);
  }
}

bool UnpackWatcher::enter(uint16_t pc, const WatchView& machine) {
  if (settled) {
    from = 0;  // nothing more to see
    to = 0x10000;
    alsoFlagged = 0;
    return false;
  }
  uint8_t* seen = machine.seen;
  if (written(seen, pc)) {
    uint32_t first = pc;
    uint32_t last = pc;
    while (first > 0 && written(seen, first - 1)) --first;
    while (last < 0xFFFF && written(seen, last + 1)) ++last;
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
  watcher.restoreWritten(run.record.seen);
  if (const UnpackedProgram* unpacked = watcher.unpacked()) {
    if (stageCanBeProgram(*unpacked)) {
      run.unpacked = *unpacked;
    } else {
      run.wildAt = unpacked->entry;
    }
  }
  return run;
}

bool stageCanBeProgram(const UnpackedProgram& stage) {
  if (stage.first <= kLastStackAddress) return false;
  uint32_t pc = stage.entry;
  for (int n = 0; n < kEntryInstructions; ++n) {
    if (pc < stage.first || pc > stage.last) return true;  // on past the stage, after code
    const InstructionRow& row = instructionOf(stage.bytes[pc - stage.first]);
    if (row.flow == Flow::kUndefined || row.flow == Flow::kBreak) return false;
    if (row.flow == Flow::kJump || row.flow == Flow::kIndirectJump || row.flow == Flow::kReturn) return true;
    pc += row.length;
  }
  return true;
}

std::string unpackedLine(const UnpackedProgram& program) {
  std::string line = "unpacked: entry ";
  line.append(hexAddress(program.entry)).append(", ").append(hexAddress(program.first)).append("-");
  line.append(hexAddress(program.last)).append(" (").append(std::to_string(program.bytes.size()));
  line.append(" bytes) after ").append(std::to_string(program.cycles)).append(" cycles");
  return line;
}

std::string notUnpackedLine(const RunRecord& record) {
  std::string line = "not unpacked: ";
  line.append(std::to_string(record.cycles)).append(" cycles, stopped at ").append(hexAddress(record.stopAddress));
  line.append(": ").append(stopReasonText(record.stop));
  return line;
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
