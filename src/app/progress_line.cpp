#include "app/progress_line.h"

#include <ostream>

namespace morva {

namespace {

// Work shorter than this shows no progress; longer, the line is written
// again at most this often.
constexpr int64_t kQuietMs = 1000;
constexpr int64_t kEveryMs = 100;

std::string seconds(int64_t ms) { return std::to_string(ms / 1000) + " s"; }

}  // namespace

bool ProgressLine::stopRun(const RunProgress& progress) {
  show(progress.elapsedMs, "run: " + std::to_string(progress.cycles) + " cycles, " + seconds(progress.elapsedMs));
  return false;
}

bool ProgressLine::stopAnalysis(const AnalysisProgress& progress) {
  std::string text = "analysis: run " + std::to_string(progress.runs) + " of " + std::to_string(progress.entries);
  text.append(", ").append(std::to_string(progress.cycles)).append(" cycles, ");
  text.append(std::to_string(progress.paths)).append(" paths explored, ").append(seconds(progress.elapsedMs));
  show(progress.elapsedMs, text);
  return false;
}

void ProgressLine::show(int64_t elapsedMs, const std::string& text) {
  if (!terminal_ || elapsedMs < kQuietMs || (shown_ && elapsedMs - shownMs_ < kEveryMs)) return;
  err_ << "\r\x1b[K" << text << std::flush;
  shown_ = true;
  shownMs_ = elapsedMs;
}

void ProgressLine::clear() {
  if (!shown_) return;
  err_ << "\r\x1b[K" << prefix_ << std::flush;
  shown_ = false;
}

}  // namespace morva
