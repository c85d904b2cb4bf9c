// Reading a C64 program file into the memory image.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/workspace.h"

namespace morva {

// The largest program file MORVA reads (far more than the 64 KiB it can show).
constexpr long kMaxProgramFileSize = 16L * 1024 * 1024;

// Loads the bytes of a program file (or of a file taken from a disk or tape image):
// sets startAddress and endAddress, writes the report rows and the progress
// stars.
void loadProgramBytes(Workspace& ws, const std::string& bytes);

// The name to open for a name as typed: the typed name when such a file
// exists, otherwise its upper-case form when that one exists (first with only
// the last part of a path upper-cased, then the whole text), otherwise the
// typed name (whose opening then fails with the system's reason).
std::string resolveProgramName(const std::string& typed);

// The file a name as typed reads from: the one resolveProgramName gives, or
// the disk image of IMAGE:NAME.
std::string programFilePath(const std::string& typed);

// The program's name as the user gave it: the typed name, or fileName when
// none was typed.
std::string typedProgramName(const Workspace& ws);


// Opens the program file for reading only (ws.typedFileName, or ws.fileName
// when no typed form is kept), loads it and closes it.  A file that cannot be
// opened or read, a directory, an empty name or a file larger than
// kMaxProgramFileSize is not loaded: the result is the stop with
// kExitFileError and the reason.  Nothing is created.
//
// A disk or tape image (d64.h: D64, D71, D81, T64) is not loaded itself
// but one of its PRG files: the one
// that the form IMAGE:NAME names (used when no file has the whole name; the
// image's name ends at the last colon that leaves the name of an existing
// file, so NAME may hold colons and may be empty; "*" at its end matches
// any rest), else the one the user picks from the list
// of its files (`ask`; without it the name is refused).  A name the disk
// lacks, a file that is no PRG, a damaged sector chain or an empty answer
// gives the stop with kExitFileError as well.
std::optional<RunStop> openAndLoadProgram(Workspace& ws, bool ask = true);

// The bytes of the program file a name as typed gives, a file in a disk
// image for IMAGE:NAME (a disk image named alone gives its own bytes); false
// with the reason.
bool readProgramFile(const std::string& typed, std::string& bytes, std::string& problem);

// For a name as typed of the form IMAGE:NAME (see openAndLoadProgram): the
// stem of an output named after that file, NAME as diskFileStem makes it
// (a "*" at its end dropped), or "file-N" when nothing of NAME can name a
// file (an empty name, "." or ".."), N the place in the directory of the
// file it picks.  False for any other name.
bool diskProgramStem(const std::string& typed, std::string& stem);

// For a name as typed of the form IMAGE:NAME: the image's bytes and the
// place in its directory of the file NAME picks (-1 when it picks none);
// false for any other name.
bool readImageOf(const std::string& typed, std::string& image, int& entry);

// What the reader set right in the entry IMAGE:NAME picks (a tape file's
// end address), or empty.
std::string imageNoteOf(const std::string& typed);

// For a name as typed that is a disk or tape image: the forms IMAGE:NAME of
// each of its PRG files, in directory order, in `hidden` the names of PRG
// files that an earlier file of the same name hides from IMAGE:NAME, and in
// `kind` "disk image" or "tape image".  False for any other name.
bool listDiskPrograms(const std::string& typed, std::vector<std::string>& names, std::vector<std::string>& hidden,
                      std::string& kind);

}  // namespace morva
