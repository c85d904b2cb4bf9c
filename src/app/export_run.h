// morva-export: MORVA's start-up without a terminal, then one export per
// program file, for scripts and batch work.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace morva {

// Exit statuses of morva-export (also in the README and in --help).  With
// several programs the status is the highest of theirs.
enum ExportStatus : int {
  kExportOk = 0,
  kExportFileError = 1,      // a program or --labels file cannot be read, or the output cannot be written
  kExportUsage = 2,          // unknown option, bad switch value, no program file
  kExportNoEndFlag = 3,      // a BASIC launcher without its end flag
  kExportProjectRefused = 4, // the --project file does not fit the program
  kExportCannotWrite = 5,    // the program wraps past $FFFF: no assembler source
  kExportVerifyFailed = 6,   // --verify: the assembled bytes differ from the program file
  kExportAssemblerFailed = 7,// --verify: the assembler is missing, refused the source or did not finish in time
  kExportNotUnpacked = 8,    // --unpack: the program did not unpack within the run's budget
  kExportInternalError = 70,
  kExportSignalBase = 128,   // + n: ended by signal n while --verify ran
};

// Runs morva-export on its arguments (argv without the program name).
// `out` receives the exported text when no -o is given; `err` everything
// else.  errIsTerminal: show a progress line.  A write to either stream
// that fails is an error (status kExportFileError at least).
int runExport(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
              bool errIsTerminal);

}  // namespace morva
