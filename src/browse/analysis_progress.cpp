#include "browse/analysis_progress.h"

#include <string>
#include <vector>

#include "browse/prompt.h"
#include "console/colours.h"
#include "console/keys.h"

namespace morva {

namespace {

// Row 48 written while the report goes on from the cursor: the cursor and
// the colour stay where they were.
void writeRow48(Console& con, const std::string& text) {
  const int row = con.cursorRow();
  const int column = con.cursorColumn();
  const int colour = con.colour();
  con.setColor(kColourMessage);
  clearPromptRow(con);
  con.write(text);
  con.setColor(colour);
  con.locate(row, column);
}

}  // namespace

bool AnalysisProgressRow::stopAnalysis(const AnalysisProgress& progress) {
  if (con_.frameDue()) {
    std::string text = "Analysing: run " + std::to_string(progress.runs) + " of " + std::to_string(progress.entries);
    text.append(", ").append(std::to_string(progress.cycles)).append(" cycles, ");
    text.append(std::to_string(progress.paths)).append(" paths explored; Esc stops");
    writeRow48(con_, text);
    shown_ = true;
    con_.flush();
  }
  return con_.pollKey() == kKeyEsc;
}

void AnalysisProgressRow::analysisEnded() {
  if (shown_) writeRow48(con_, std::string());
  shown_ = false;
}

AnalysisReport runAnalysis(Workspace& ws) {
  Console& con = ws.console;
  AnalysisProgressRow progress(con);
  AnalysisOptions options;
  options.observer = &progress;
  AnalysisReport report = analyseWorkspace(ws, options);
  con.writeLine();
  for (const std::string& line : report.lines()) {
    for (const std::string& row : screenLines(line)) con.writeLine(row);
  }
  for (const std::string& line : report.exploredLines()) {
    for (const std::string& row : screenLines(line)) con.writeLine(row);
  }
  const std::vector<std::string> shown = screenReport(report.screen);
  if (!shown.empty()) con.writeLine();
  for (const std::string& line : shown) con.writeLine(line);
  con.writeLine();
  if (report.unpacked) return report;  // the caller asks what to do with it
  con.writeLine("Press any key...");
  con.waitKey();
  return report;
}

}  // namespace morva
