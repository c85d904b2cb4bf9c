// What MORVA offers when the analysis's run unpacked the program: to go
// on with the unpacked program as if MORVA had been started on it.
#pragma once

#include "analyse/unpack.h"
#include "core/workspace.h"

namespace morva {

// After the analysis's report: asks "Continue on the unpacked program?
// (y/n)".  y asks "Filename: " (Enter alone takes NAME-unpacked.prg, NAME
// the program file's), writes the unpacked program there as a program
// file (never over a file the run reads; over another file only after
// "NAME exists: replace? (y/n)" is answered y) and sets ws.nextProgram and
// ws.nextEntry, so that MORVA starts again on that file with -e$XXXX.  n,
// or a name refused, keeps the packed program.
void offerUnpacked(Workspace& ws, const UnpackedProgram& program);

}  // namespace morva
