// The main sequence of a MORVA run.
#pragma once

#include <optional>
#include <string>

#include "core/workspace.h"

namespace morva {

// The words after the program name joined by single blanks, leading blanks removed.
std::string joinArguments(int argc, char** argv);

// True for the command lines that only print text and need no terminal:
// "-?" (the usage text) and "--help" (the usage text and the keys of the
// listing).
bool printsTextOnly(const std::string& commandLine);

// The steps of the start-up that every MORVA program shares:
// the run state, the fixed tables and the built-in labels, then
// parseCommandLine on ws.commandLine; its stop ("-?", status 0) is returned.
std::optional<RunStop> prepareTablesAndSwitches(Workspace& ws);
// Loads the program file (ws.typedFileName or ws.fileName) and gives the
// loaded range class 7.  A file error is returned as the stop of the run.
// For a disk image named alone, `ask` lists its files and asks for one.
std::optional<RunStop> loadAndClassify(Workspace& ws, bool ask);
// Asks "BASIC Launcher?" where the switches leave it open, then scans the
// launcher (a launcher without its end flag ends the run) or selects the
// entry points.  Without `ask` nothing is asked: the launcher question is
// taken as y, and where an entry point would be asked for, none is added
// and the result is false.  A cartridge's chip with the CBM80 mark takes
// its start vectors as its entry points, and nothing is asked.
struct EntryPointsFound {
  bool traced = true;            // false: no entry point was asked for, nothing to trace
  std::optional<RunStop> stop;   // a launcher without its end flag ends the run
};
EntryPointsFound findEntryPoints(Workspace& ws, bool ask);

// After the user chose to go on with an unpacked program (ws.nextProgram):
// the workspace as after a start on that file with "-e$XXXX +a" (and the
// verbosity kept), the screen cleared; the program left stays a file this
// run read.
void startOnNextProgram(Workspace& ws);

// Runs MORVA on the workspace whose console is attached to a backend and
// whose commandLine is set.  Returns the exit status of a normal end.
int runMorva(Workspace& ws);

}  // namespace morva
