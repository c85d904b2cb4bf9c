#include "analyse/analysis.h"

#include <algorithm>
#include <cstdlib>
#include <set>
#include <tuple>
#include <utility>

#include "analyse/code_map.h"
#include "analyse/code_patterns.h"
#include "analyse/text_runs.h"
#include "analyse/trial_trace.h"
#include "text/hex.h"
#include "trace/instructions.h"
#include "trace/labels.h"

namespace morva {

namespace {

// A table whose length its code does not give is read up to this many entries.
constexpr int32_t kLongestTable = 128;
// Low and high tables this close together are taken to be as long as the
// distance between them.
constexpr int32_t kFarthestTableHalves = 256;
// How far before a run of address words code may point to it.
constexpr int32_t kHeader = 8;

// Inline data of these bytes shows as text: printable PETSCII and
// carriage returns, with a zero at its end.
bool looksLikeText(const CodeMap& map, const InlineData& data) {
  for (int32_t a = data.first; a <= data.last; ++a) {
    const uint8_t b = byteAt(map, a);
    if (!isTextByte(b) && !(b == 0 && a == data.last)) return false;
  }
  return true;
}

class Analysis {
 public:
  explicit Analysis(const Program& program) : map_(makeCodeMap(program)) {}

  void followRun(const RunEvidence& run) {
    bool changed = false;
    for (const InlineData& data : findInlineData(map_, run)) {
      const ByteClass cls = looksLikeText(map_, data) ? kClassAsciiDump : kClassHexDump;
      int32_t bytes = 0;
      for (int32_t a = data.first; a <= data.last; ++a) {
        ByteClass& c = map_.classes[static_cast<size_t>(a)];
        if (c != kClassAsm && c != kClassHexDump) continue;  // a class of the user's stays
        c = cls;
        map_.flags[static_cast<size_t>(a)] |= kMapClaimed;
        ++bytes;
      }
      if (bytes == 0) continue;
      ++counts.inlineRuns;
      counts.inlineBytes += bytes;
      changed = true;
    }
    if (changed) findInstructionStarts(map_);
    for (int32_t a = map_.first; a <= map_.last; ++a) {
      if ((run.seen[static_cast<size_t>(a)] & kSeenExecuted) == 0 || !isOpen(map_, a)) continue;
      const TrialResult trial = tracer_.trace(map_, a, TrialRules::kExecuted, &run.seen);
      if (trial.codeBytes == 0) continue;
      keep(trial, counts.runBytes);
      ++counts.executedStarts;
      // Where the executed code goes on into bytes the run did not execute
      // (a branch not taken, a routine not called), as for any proposal.
      for (int32_t next : trial.frontier) propose(next, counts.runBytes);
    }
    // A handler the run left in a vector (a BRK handler a monitor
    // installed) is a pointer the code gave at run time.
    for (const int32_t handler : run.handlers) {
      if (propose(handler, counts.pointerBytes) != Outcome::kRefused) ++counts.pointers;
    }
    counts.paths = run.paths;
    // What only an explored path executed is code where its trial holds,
    // as any proposal.
    for (const ExploredCode& path : run.explored) {
      const int32_t before = counts.exploredBytes;
      for (const int32_t start : path.starts) {
        if (isOpen(map_, start)) propose(start, counts.exploredBytes);
      }
      if (counts.exploredBytes > before) explored.push_back({path.from, counts.exploredBytes - before});
    }
  }

  // One round of steps 2 and 3; true when it changed the map.  The gaps
  // come before the address words in the data: between code, an
  // instruction stream can read as words that point into the program.
  bool round() {
    changed_ = false;
    for (const CodeFinding& f : findCodePatterns(map_)) {
      if (taken_.insert({static_cast<int>(f.kind), f.target, f.low, f.high, f.single, f.minusOne}).second) {
        takeFinding(f);
      }
    }
    fillGaps();
    findAddressWords();
    return changed_;
  }

  void apply(Program& program) const {
    applyCodeMap(program, map_);
    for (const LabelWish& wish : labels_) {
      const int32_t a = wrapAddress(wish.address);
      addLabel(program.labels, a, std::string(1, wish.prefix) + hex4(a));
    }
  }

  uint32_t paths() const { return tracer_.trials(); }

  // Last, once the code is known: the text in the data that code reads
  // becomes ASCII dump.
  void markText(const RunEvidence* run) {
    for (const TextRun& text : findTextRuns(map_, immediatePairAddresses(map_), run ? &run->seen : nullptr)) {
      for (int32_t a = text.first; a <= text.last; ++a) map_.classes[static_cast<size_t>(a)] = kClassAsciiDump;
    }
  }

  AnalysisCounts counts;
  std::vector<ExploredFind> explored;

 private:
  enum class Outcome { kKnown, kNew, kRefused };
  // What says that an address is one of code.
  enum class Evidence {
    kCode,  // code uses it: any instruction start, any checked code
    kData,  // it stands among other address words: a routine start, or
            // checked code of three instructions or more
  };

  void keep(const TrialResult& trial, int32_t& bytes) {
    changed_ = true;
    keepTrial(map_, trial);
    labels_.insert(labels_.end(), trial.labels.begin(), trial.labels.end());
    bytes += trial.codeBytes;
    ++counts.entryPoints;
  }

  // An address held in the bytes, to be code: known already, new code that
  // its trial trace checked and that is kept, or refused.
  Outcome propose(int32_t target, int32_t& bytes, Evidence evidence = Evidence::kCode) {
    if (known(target, evidence)) {
      labels_.push_back({target, 'S'});
      return Outcome::kKnown;
    }
    if (!isOpen(map_, target)) return Outcome::kRefused;
    const TrialResult trial = tracer_.trace(map_, target, TrialRules::kProposal);
    if (!enough(trial, evidence)) return Outcome::kRefused;
    keep(trial, bytes);
    return Outcome::kNew;
  }

  bool known(int32_t target, Evidence evidence) const {
    return evidence == Evidence::kCode ? isStart(map_, target) : isRoutineStart(map_, target);
  }
  static bool enough(const TrialResult& trial, Evidence evidence) {
    return trial.accepted && (evidence == Evidence::kCode || trial.starts.size() >= 3);
  }

  // The same check without keeping anything.
  bool plausible(int32_t target, Evidence evidence) {
    if (known(target, evidence)) return true;
    return isOpen(map_, target) && enough(tracer_.trace(map_, target, TrialRules::kProposal), evidence);
  }

  // Worth a trial: a known routine start, or an open byte whose opcode
  // could begin checked code.
  bool mayBeCode(int32_t target) const {
    if (isRoutineStart(map_, target)) return true;
    if (!isOpen(map_, target)) return false;
    return plausibleCode(instructionOf(byteAt(map_, target)).flow);
  }

  bool openWord(int32_t at) const { return isOpen(map_, at) && isOpen(map_, at + 1); }

  void makeWords(int32_t at, int32_t count) {
    for (int32_t k = 0; k < 2 * count; ++k) map_.classes[static_cast<size_t>(at + k)] = kClassWordDump;
    if (count > 0) changed_ = true;
  }

  // Address words from `at` on, as many as `most`; returns how many were
  // taken.  `add`: 1 for words of address - 1 that are pushed for an rts.
  int32_t takeWords(int32_t at, int32_t most, int32_t& bytes, Evidence evidence = Evidence::kCode, int32_t add = 0) {
    int32_t taken = 0;
    while (taken < most && openWord(at + 2 * taken) &&
           propose(wrapAddress(wordAt(map_, at + 2 * taken) + add), bytes, evidence) != Outcome::kRefused) {
      ++taken;
    }
    makeWords(at, taken);
    return taken;
  }

  void takeFinding(const CodeFinding& f) {
    switch (f.kind) {
      case FindingKind::kPointer:
        if (propose(f.target, counts.pointerBytes) != Outcome::kRefused) ++counts.pointers;
        return;
      case FindingKind::kWordTable: {
        const int32_t add = f.minusOne ? 1 : 0;
        if (f.single) {
          if (takeWords(f.low, 1, counts.pointerBytes, Evidence::kCode, add) > 0) ++counts.pointers;
        } else if (const int32_t n = takeWords(f.low, kLongestTable, counts.tableBytes, Evidence::kCode, add); n > 0) {
          ++(f.minusOne ? counts.rtsTables : counts.wordTables);
          (f.minusOne ? counts.rtsEntries : counts.words) += n;
        }
        return;
      }
      case FindingKind::kSplitTable:
        takeSplitTable(f);
        return;
    }
  }

  void takeSplitTable(const CodeFinding& f) {
    const int32_t distance = std::abs(f.high - f.low);
    const int32_t most = distance > 0 && distance <= kFarthestTableHalves ? distance : kLongestTable;
    int32_t taken = 0;
    while (taken < most) {
      const int32_t lo = f.low + taken;
      const int32_t hi = f.high + taken;
      if (!isOpen(map_, lo) || !isOpen(map_, hi)) break;
      const int32_t target = (byteAt(map_, lo) | byteAt(map_, hi) << 8) + (f.minusOne ? 1 : 0);
      if (propose(wrapAddress(target), counts.tableBytes) == Outcome::kRefused) break;
      map_.flags[static_cast<size_t>(lo)] |= kMapClaimed;
      map_.flags[static_cast<size_t>(hi)] |= kMapClaimed;
      changed_ = true;
      ++taken;
    }
    if (taken == 0) return;
    if (f.minusOne) {
      ++counts.rtsTables;
      counts.rtsEntries += taken;
    } else {
      ++counts.splitTables;
      counts.splitEntries += taken;
    }
  }

  // Known code points at `at`, or at most kHeader bytes before it (the
  // start of a driver's header or a structure): with an immediate pair or
  // an absolute operand.
  bool pointedAt(const std::vector<int32_t>& pairs, int32_t at) const {
    for (int32_t a = at - kHeader; a <= at; ++a) {
      if (hasFlag(map_, a, kMapRead) || std::binary_search(pairs.begin(), pairs.end(), a)) return true;
    }
    return false;
  }

  // Runs of address words in the data, each pointing at an instruction
  // start: two or more where code points at the run, else three or more;
  // and single words that known code reads.
  void findAddressWords() {
    const std::vector<int32_t> pairs = immediatePairAddresses(map_);
    for (int32_t a = map_.first; a < map_.last;) {
      if (!openWord(a)) {
        ++a;
        continue;
      }
      int32_t run = 0;
      while (openWord(a + 2 * run) && mayBeCode(wordAt(map_, a + 2 * run))) ++run;
      int32_t checked = 0;
      bool distinct = false;
      if (run >= 2) {
        while (checked < run && plausible(wordAt(map_, a + 2 * checked), Evidence::kData)) {
          distinct = distinct || wordAt(map_, a + 2 * checked) != wordAt(map_, a);
          ++checked;
        }
      }
      if (checked >= (pointedAt(pairs, a) ? 2 : 3) && distinct) {
        const int32_t taken = takeWords(a, checked, counts.tableBytes, Evidence::kData);
        if (taken > 0) {
          ++counts.wordTables;
          counts.words += taken;
          a += 2 * taken;
          continue;
        }
      }
      if (hasFlag(map_, a, kMapRead) && run >= 1 && takeWords(a, 1, counts.pointerBytes, Evidence::kData) > 0) {
        ++counts.pointers;
        a += 2;
        continue;
      }
      ++a;
    }
  }

  bool readByCode(int32_t first, int32_t last) const {
    for (int32_t a = first; a <= last; ++a) {
      if (hasFlag(map_, a, kMapRead)) return true;
    }
    return false;
  }

  // The instruction starts of a gap decoded from its first byte to its
  // last: documented instructions without a BRK that end with the gap, in
  // an rts, rti or jmp or where the code after it begins.  Empty when the
  // gap is no such thing.
  std::vector<int32_t> gapInstructions(int32_t first, int32_t last) const {
    std::vector<int32_t> starts;
    int32_t pc = first;
    Flow flow = Flow::kNext;
    while (pc <= last) {
      flow = instructionOf(byteAt(map_, pc)).flow;
      if (!plausibleCode(flow)) return {};
      starts.push_back(pc);
      pc += instructionOf(byteAt(map_, pc)).length;
    }
    if (pc != last + 1 || !(endsFlow(flow) || isStart(map_, pc))) return {};
    return starts;
  }

  // Runs of open bytes between code that decode wholly as code, checked by
  // one trial from their first instruction and from every one after an
  // rts, rti or jmp.  A gap that known code reads from is data (a table
  // or a tune that happens to decode).
  void fillGaps() {
    for (int32_t a = map_.first; a <= map_.last;) {
      if (!isOpen(map_, a)) {
        ++a;
        continue;
      }
      const int32_t first = a;
      while (a <= map_.last && isOpen(map_, a)) ++a;
      const int32_t last = a - 1;
      if (!isCode(map_, first - 1) || !isCode(map_, last + 1) || readByCode(first, last)) continue;
      const std::vector<int32_t> decoded = gapInstructions(first, last);
      if (decoded.empty()) continue;
      std::vector<int32_t> pieces = {first};
      for (size_t i = 1; i < decoded.size(); ++i) {
        if (endsFlow(instructionOf(byteAt(map_, decoded[i - 1])).flow)) pieces.push_back(decoded[i]);
      }
      const TrialResult trial = tracer_.trace(map_, pieces, TrialRules::kProposal);
      if (!trial.accepted) continue;
      int32_t covered = 0;
      for (int32_t s : trial.starts) {
        if (s >= first && s <= last) covered += instructionOf(byteAt(map_, s)).length;
      }
      if (covered != last - first + 1) continue;
      keep(trial, counts.gapBytes);
      ++counts.gaps;
    }
  }

  CodeMap map_;
  TrialTracer tracer_;
  std::vector<LabelWish> labels_;
  // The findings of code already taken, which later rounds find again.
  std::set<std::tuple<int, int32_t, int32_t, int32_t, bool, bool>> taken_;
  bool changed_ = false;
};

std::string number(int32_t n) { return std::to_string(n); }

}  // namespace

std::vector<std::string> AnalysisReport::lines() const {
  const AnalysisCounts& c = counts;
  std::vector<std::string> out;
  out.push_back("analysis: " + number(c.codeBytes()) + " code bytes beyond the trace (" + number(c.runBytes) +
                " run, " + number(c.exploredBytes) + " explored, " + number(c.tableBytes) + " tables, " + number(c.pointerBytes) + " pointers, " +
                number(c.gapBytes) + " gaps), " + number(c.entryPoints) + " entry points");
  if (stopped) {
    out.push_back("stopped by the user after " + number(progress.runs) + " of " + number(progress.entries) +
                  " runs and " + number(progress.rounds) + " rounds: what it found is kept");
  }
  out.insert(out.end(), runLines.begin(), runLines.end());
  out.push_back("executed: " + number(c.runBytes) + " code bytes from " + number(c.executedStarts) + " starts (" +
                number(c.copies) + " pieces that ran elsewhere)");
  out.push_back("explored: " + number(c.exploredBytes) + " code bytes from " + number(static_cast<int32_t>(explored.size())) +
                " of " + number(c.paths) + " paths");
  out.push_back("inline data: " + number(c.inlineBytes) + " bytes in " + number(c.inlineRuns) + " runs");
  out.push_back("tables: " + number(c.tableBytes) + " code bytes: " + number(c.wordTables) + " of words (" +
                number(c.words) + "), " + number(c.splitTables) + " low/high (" + number(c.splitEntries) + "), " +
                number(c.rtsTables) + " RTS (" + number(c.rtsEntries) + ")");
  out.push_back("pointers: " + number(c.pointerBytes) + " code bytes from " + number(c.pointers) + " pointers");
  out.push_back("gaps: " + number(c.gapBytes) + " code bytes from " + number(c.gaps) + " gaps");
  return out;
}

std::vector<std::string> AnalysisReport::exploredLines() const {
  if (explored.empty()) return {};
  std::vector<std::string> out = {"paths that found code:"};
  for (const ExploredFind& find : explored) out.push_back("  " + find.from + ": " + number(find.bytes) + " code bytes");
  return out;
}

AnalysisReport analyseProgram(Program& program, const RunEvidence* run, AnalysisObserver* observer,
                              AnalysisProgress progress) {
  AnalysisReport report;
  Analysis analysis(program);
  const uint32_t explored = progress.paths;
  auto stops = [&] {
    progress.paths = explored + analysis.paths();
    return observer != nullptr && observer->stopAnalysis(progress);
  };
  if (run != nullptr) {
    // What a run found is followed even after the user stopped it there.
    analysis.followRun(*run);
    analysis.counts.copies = run->copies;
    report.runLines = run->report;
  } else {
    report.runLines.push_back("run: no entry point, nothing run");
  }
  report.stopped = stops();
  while (!report.stopped && analysis.round()) {
    ++progress.rounds;
    report.stopped = stops();
  }
  analysis.markText(run);
  analysis.apply(program);
  if (run != nullptr) {
    // The regions the run found, and those known before (a project's)
    // where they overlap none of them.
    std::vector<Region> regions = run->regions;
    for (const Region& known : program.regions) addRegion(regions, known);
    program.regions = std::move(regions);
  }
  report.counts = analysis.counts;
  report.explored = std::move(analysis.explored);
  progress.paths = explored + analysis.paths();
  report.progress = progress;
  return report;
}

}  // namespace morva
