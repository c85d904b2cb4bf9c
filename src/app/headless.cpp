#include "app/headless.h"

#include "analyse/run_analysis.h"
#include "app/startup.h"
#include "export/symbols.h"
#include "text/cp437.h"
#include "trace/tracer.h"

namespace morva {

std::string HeadlessBackend::readKey(int timeoutMs) {
  if (timeoutMs < 0) throw HeadlessStop{"internal error: the start-up waited for a key", kExitInternalError};
  clockMs_ += timeoutMs;
  return std::string();
}

void HeadlessBackend::stop(const std::string& message, int status) { throw HeadlessStop{message, status}; }

namespace {

// The start-up's steps, nothing asked; the stop a step returns ends them.
std::optional<RunStop> startSteps(Workspace& ws, const std::string& switches, const std::string& programFile,
                                  const AnalysisOptions& analysis, HeadlessStart& result) {
  ws.commandLine = switches;
  if (std::optional<RunStop> stop = prepareTablesAndSwitches(ws)) return stop;
  result.switchEntries = static_cast<int32_t>(ws.program.entryPoints.size());
  ws.verbosity = 0;
  ws.typedFileName = programFile;
  ws.fileName = upperCase(programFile);
  if (std::optional<RunStop> stop = loadAndClassify(ws, false)) return stop;
  const EntryPointsFound found = findEntryPoints(ws, false);
  if (found.stop) return found.stop;
  result.traced = found.traced;
  result.launcherScanned = ws.launcherOption != kLauncherNone && ws.launcherOption != kLauncherNotGiven;
  traceQuietly(ws);
  if (ws.analyseOption) {
    result.analysis = analyseWorkspace(ws, analysis).lines();
    labelSymbols(ws.program);
  }
  return std::nullopt;
}

}  // namespace

HeadlessStart startHeadless(Workspace& ws, const std::string& switches, const std::string& programFile,
                            const AnalysisOptions& analysis) {
  HeadlessBackend backend;
  Backend* before = ws.console.backend();
  ws.console.attach(&backend);
  HeadlessStart result;
  std::optional<RunStop> stop;
  try {
    stop = startSteps(ws, switches, programFile, analysis, result);
  } catch (const HeadlessStop& thrown) {
    stop = RunStop{thrown.message, thrown.status};
  }
  if (stop) {
    // The message as the screen would show it, in UTF-8 as the terminal
    // backend prints it when the run ends.
    result.status = stop->status;
    result.message = cp437TextToUtf8(stop->message);
  }
  ws.console.attach(before);
  return result;
}

}  // namespace morva
