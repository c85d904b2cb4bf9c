#include "analyse/run_analysis.h"

#include <algorithm>

#include "machine/run.h"
#include "trace/labels.h"

namespace morva {

bool analysisRunsProgram() { return true; }

std::vector<uint16_t> analysisEntries(const Workspace& ws) {
  std::vector<uint16_t> entries;
  for (int32_t k = 0; k <= ws.lastEntryIndex && k <= 0xFF; ++k) {
    const int32_t label = findLabelByName(ws.labels, "Entry" + hex2(k));
    if (label < 0) continue;  // a later entry point at the same address took the name
    const uint16_t address = wrapAddress(ws.labels.records[static_cast<size_t>(label)].address);
    if (std::find(entries.begin(), entries.end(), address) == entries.end()) entries.push_back(address);
  }
  return entries;
}

AnalysisReport analyseWorkspace(Workspace& ws) {
  const std::vector<uint16_t> entries = analysisEntries(ws);
  if (entries.empty() || ws.endAddress < ws.startAddress) return analyseProgram(ws, nullptr);
  const CodeMap map = makeCodeMap(ws);
  RunEvidence evidence;
  const RunProgram program{ws.memory.data(), ws.startAddress, ws.endAddress, std::string()};
  for (const uint16_t entry : entries) addRun(evidence, runMachine(program, entry, RunOptions{}), map);
  return analyseProgram(ws, &evidence);
}

AnalysisReport runAnalysis(Workspace& ws) {
  Console& con = ws.console;
  const AnalysisReport report = analyseWorkspace(ws);
  con.writeLine();
  for (const std::string& line : report.lines()) con.writeLine(line);
  con.writeLine();
  con.writeLine("Press any key...");
  con.waitKey();
  return report;
}

}  // namespace morva
