#include "analyse/run_analysis.h"

#include <algorithm>
#include <utility>

#include "analyse/unpack.h"
#include "core/loader.h"
#include "machine/cartridge.h"
#include "machine/explore.h"
#include "machine/run.h"
#include "machine/run_check.h"
#include "trace/entry_labels.h"
#include "trace/labels.h"

namespace morva {

std::vector<std::string> screenLines(const std::string& line) {
  // A row of 80 characters would move the cursor on by itself, and the line
  // break after it would leave an empty row.
  constexpr size_t kWidth = kColumns - 1;
  std::vector<std::string> rows;
  std::string_view rest = line;
  while (rest.size() > kWidth) {
    // Break at the last blank that leaves a row of at most 79 characters;
    // a word longer than a row is cut.
    size_t cut = rest.rfind(' ', kWidth);
    const size_t next = cut == std::string_view::npos || cut == 0 ? kWidth : cut + 1;
    if (cut == std::string_view::npos || cut == 0) cut = kWidth;
    rows.emplace_back(rest.substr(0, cut));
    rest.remove_prefix(next);
  }
  rows.emplace_back(rest);
  return rows;
}

std::vector<std::string> screenReport(const std::vector<std::string>& screen) {
  auto blank = [](const std::string& row) { return row.find_first_not_of(' ') == std::string::npos; };
  const auto first = std::find_if_not(screen.begin(), screen.end(), blank);
  if (first == screen.end()) return {};
  const auto last = std::find_if_not(screen.rbegin(), screen.rend(), blank).base();
  std::vector<std::string> lines = {"screen at the end of the run:"};
  for (auto row = first; row != last; ++row) {
    const size_t end = row->find_last_not_of(' ');
    lines.push_back(end == std::string::npos ? std::string() : "  " + row->substr(0, end + 1));
  }
  return lines;
}

std::vector<uint16_t> analysisEntries(const Workspace& ws) { return heldEntryPoints(ws.program); }

namespace {

// Between the analysis and its observer: hears each run for it, with the
// cycles of the runs before, and once the observer asked to stop, every
// question after has that answer too.
struct StopOnce final : RunObserver, AnalysisObserver {
  AnalysisObserver& given;
  RunClock clock;
  int64_t startMs;
  AnalysisProgress progress;
  bool stopped = false;

  StopOnce(AnalysisObserver& observer, RunClock time)
      : given(observer), clock(std::move(time)), startMs(clock()) {}
  bool stopRun(const RunProgress& run) override {
    AnalysisProgress now = progress;
    now.cycles += run.cycles;
    return stopAnalysis(now);
  }
  bool stopAnalysis(const AnalysisProgress& now) override {
    if (stopped) return true;
    AnalysisProgress timed = now;
    timed.elapsedMs = clock() - startMs;
    stopped = given.stopAnalysis(timed);
    return stopped;
  }
};

}  // namespace

namespace {

// Explores the paths the run from `entry` did not take, within what is
// left of kMostExploredPaths: the other starts for the first entry point,
// then the entries of tables its code jumps through that the run did not
// run, then the branches the run took one way only.
void explore(RunEvidence& evidence, const RunProgram& program, uint16_t entry, const RunRecord& record,
             const CodeMap& map, const RunOptions& options, AnalysisProgress& progress, bool first,
             std::optional<StopOnce>& observer) {
  auto left = [&] { return kMostExploredPaths - static_cast<size_t>(evidence.paths); };
  auto take = [&](const std::vector<ExploredPath>& paths) {
    for (const ExploredPath& path : paths) {
      addExplored(evidence, path, map);
      progress.cycles += path.cycles;
    }
    progress.paths = static_cast<uint32_t>(evidence.paths);
    if (observer) observer->progress = progress;
  };
  if (first && !(observer && observer->stopped)) take(exploreStarts(program, entry, options, left()));
  if (observer && observer->stopped) return;
  std::vector<Departure> departures = tableEntriesNotRun(map, record.seen, left());
  const std::vector<Departure> branches = branchesNotTaken(map, record.seen, left() - departures.size());
  departures.insert(departures.end(), branches.begin(), branches.end());
  // The run again reaches every departure within the cycles it ran before.
  RunOptions again = options;
  again.cycles = std::min(options.cycles, record.cycles + 1);
  if (!departures.empty()) take(exploreDepartures(program, entry, again, departures));
}

// What the runs showed of the bytes used as addresses, for the exports.
void keepAddressEvidence(Program& program, const RunEvidence& evidence, std::vector<AddressUse> uses,
                         std::vector<bool> numbers) {
  AddressEvidence& kept = program.addressEvidence;
  kept.numbers = std::move(numbers);
  kept.ran = true;
  kept.executed.assign(kAddressSpace, false);
  kept.written.assign(kAddressSpace, false);
  for (int32_t a = std::max(program.startAddress, 0); a <= std::min(program.endAddress, 0xFFFF); ++a) {
    const uint8_t seen = evidence.seen[static_cast<size_t>(a)];
    kept.executed[static_cast<size_t>(a)] = (seen & kSeenExecuted) != 0;
    kept.written[static_cast<size_t>(a)] = (seen & kSeenWritten) != 0;
  }
  std::sort(uses.begin(), uses.end());
  uses.erase(std::unique(uses.begin(), uses.end()), uses.end());
  kept.uses = std::move(uses);
}

AnalysisReport analyseRuns(Workspace& ws, const AnalysisOptions& options) {
  ws.program.addressEvidence = AddressEvidence{};
  const std::vector<uint16_t> entries = analysisEntries(ws);
  std::optional<StopOnce> observer;
  if (options.observer != nullptr) {
    observer.emplace(*options.observer, options.clock ? options.clock : RunClock(steadyMilliseconds));
  }
  AnalysisObserver* const stopper = observer ? &*observer : nullptr;
  if (entries.empty() || ws.program.endAddress < ws.program.startAddress) {
    return analyseProgram(ws.program, nullptr, stopper);
  }
  // A cartridge whose banking the machine does not carry out is not run.
  const bool cartridge = !ws.cartridge.chips.empty();
  if (const std::string problem = cartridge ? cartridgeRunProblem(ws.cartridge) : ""; !problem.empty()) {
    AnalysisReport report = analyseProgram(ws.program, nullptr, stopper);
    report.runLines = {"run: " + problem + ", nothing run"};
    return report;
  }
  const CodeMap map = makeCodeMap(ws.program);
  RunEvidence evidence;
  RunProgram program{ws.program.memory.data(), ws.program.startAddress, ws.program.endAddress, std::string()};
  if (cartridge) program.cartridge = &ws.cartridge;
  // LOAD reads the disk or tape image the program came from, by the name
  // the loader opened (as typed, else in upper case).
  if (!cartridge && !readImageOf(ws.typedFileName, program.diskImage, program.imageEntry)) {
    readImageOf(ws.fileName, program.diskImage, program.imageEntry);
  }
  RunOptions runOptions;
  runOptions.timeLimitMs = options.runTimeLimitMs;
  runOptions.clock = options.clock;
  runOptions.observer = observer ? &*observer : nullptr;
  AnalysisProgress progress;
  progress.entries = static_cast<int32_t>(entries.size());
  std::optional<UnpackedProgram> unpacked;
  std::vector<std::string> screen;
  std::vector<AddressUse> uses;
  std::vector<bool> numbers;
  for (const uint16_t entry : entries) {
    if (observer && observer->stopped) break;
    ++progress.runs;
    if (observer) observer->progress = progress;
    ByteOrigins origins(program.memory, program.start, program.end);
    runOptions.origins = &origins;
    UnpackRun run = runUnpacking(program, entry, runOptions);
    const std::vector<AddressUse> found = origins.uses();
    uses.insert(uses.end(), found.begin(), found.end());
    numbers.resize(kAddressSpace, false);
    for (size_t a = 0; a < numbers.size(); ++a) numbers[a] = numbers[a] || origins.numbers()[a];
    progress.cycles += run.record.cycles;
    addRun(evidence, run.record, map);
    explore(evidence, program, entry, run.record, map, runOptions, progress, entry == entries.front(), observer);
    if (entry == entries.front()) screen = std::move(run.record.screen);
    if (run.unpacked && !unpacked) {
      evidence.report.push_back(unpackedLine(*run.unpacked));
      unpacked = std::move(run.unpacked);
    } else if (run.wildAt && !unpacked) {
      evidence.report.push_back(notUnpackedLine(run));
    }
  }
  AnalysisReport report = analyseProgram(ws.program, &evidence, stopper, progress);
  keepAddressEvidence(ws.program, evidence, std::move(uses), std::move(numbers));
  report.unpacked = std::move(unpacked);
  report.screen = std::move(screen);
  return report;
}

}  // namespace

AnalysisReport analyseWorkspace(Workspace& ws, const AnalysisOptions& options) {
  AnalysisReport report = analyseRuns(ws, options);
  if (options.observer != nullptr) options.observer->analysisEnded();
  return report;
}

}  // namespace morva
