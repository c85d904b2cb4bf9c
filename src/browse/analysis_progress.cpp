#include "browse/analysis_progress.h"

#include <string>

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

}  // namespace morva
