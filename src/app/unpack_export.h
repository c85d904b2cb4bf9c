// morva-export --unpack: each program run on the machine until it starts
// the program it unpacked (analyse/unpack.h); that program is written as a
// program file and exported in place of the packed one.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "app/headless.h"
#include "core/workspace.h"
#include "machine/run.h"

namespace morva {

// What --unpack made of one program.
struct UnpackStep {
  int status = 0;         // kExportOk, kExportNotUnpacked or kExportFileError
  std::string switches;   // how to load the file written: -e$XXXX, with +a/-a and -v as given
  std::string summary;    // for the line of each program: "unpacked to FILE", "not unpacked: ..."
  std::string refusal;    // when not unpacked or not written: the line that says why, for one program
};

// The switches the packed program is loaded with: all that were given but
// +a (the program that counts is the unpacked one).
std::string packedSwitches(const std::vector<std::string>& switches);

// The switches for the unpacked program: those given that do not describe
// the packed file (+a, -a, -v), then -e$XXXX for its entry.
std::string unpackedSwitches(const std::vector<std::string>& switches, uint16_t entry);

// Where the unpacked program goes unless --unpack=FILE names it:
// NAME-unpacked.prg in the output folder (the folder of -o OUT, OUT itself
// with several programs, else the current folder).
std::string defaultUnpackedPath(const std::string& program, const std::string& output, bool several);

// Runs the loaded program from its first entry point (the launcher's first
// SYS line, the first -e address, the start address for +e) watched for
// unpacking.  When it unpacks, writes the unpacked program to `file` and
// prints "unpacked: entry $XXXX, $AAAA-$BBBB (N bytes) after C cycles" to
// `err`; otherwise says in `refusal` "not unpacked: ..." with how the run
// ended (or why the file was not written) and writes nothing.
UnpackStep unpackLoaded(const Workspace& ws, const HeadlessStart& start, const std::string& program,
                        const std::vector<std::string>& switches, const RunOptions& options, const std::string& file,
                        std::ostream& err);

}  // namespace morva
