#include "analyse/run_analysis.h"

namespace morva {

bool analysisRunsProgram() { return false; }

AnalysisReport analyseWorkspace(Workspace& ws) { return analyseProgram(ws, nullptr); }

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
