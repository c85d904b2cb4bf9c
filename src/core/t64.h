// T64 tape archives, as emulators keep the files of a C64 tape: a 64-byte
// header, a directory of 32-byte entries (entry type, C64 file type, start
// and end address, the offset of the file's data in the archive, its name),
// then the files' data.  Their files are listed and picked as a disk's.
#pragma once

#include <string>

#include "core/d64.h"

namespace morva {

// An archive begins with the signature "C64" ("C64 tape image file",
// "C64S tape file" and the like) and holds at least its header.
bool isTapeImage(const std::string& image);

// The archive's name and its used entries, in directory order, as a
// DiskImage of the format kT64.  Many archives carry a wrong end address
// (the $C3C6 of an old converter, or one past the data): a file's length is
// taken from the offsets, up to the next file's data or the archive's end,
// and an entry whose end address says otherwise is read so, with the note
// "end address repaired: was $C3C6" (the list shows the addresses it loads to).
void readTapeDirectory(const std::string& image, DiskImage& tape);

// The entry's load address (low byte first) and its data; false with the
// reason when its data lies past the archive's end.
bool readTapeFile(const std::string& image, const DiskEntry& entry, std::string& bytes, std::string& reason);

}  // namespace morva
