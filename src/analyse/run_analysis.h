// The analysis as MORVA offers it: the run on the machine, then the steps
// on what it showed, with the report on the screen.
#pragma once

#include "analyse/analysis.h"
#include "core/workspace.h"

namespace morva {

// Whether the analysis runs the program on the machine first.
bool analysisRunsProgram();

// Runs the program (when it can be run) and analyses the workspace.
AnalysisReport analyseWorkspace(Workspace& ws);

// The same, then the report from the cursor on, "Press any key..." and a
// wait for a key, which is consumed.
AnalysisReport runAnalysis(Workspace& ws);

}  // namespace morva
