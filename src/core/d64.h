// D64 disk images: the 1541's 35 or 40 tracks of 256-byte sectors, as
// emulators and disk tools keep them, with the directory read from track 18.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace morva {

// One directory entry.  `name` is the PETSCII name without its $A0 padding.
struct DiskEntry {
  std::string name;
  uint8_t type = 0;    // the type byte: low bits DEL/SEQ/PRG/USR/REL, bit 7 closed
  uint8_t track = 0;   // the file's first sector
  uint8_t sector = 0;
  int blocks = 0;      // the size the directory gives, in sectors
};

// A disk image whose directory has been read.  `name` and `id` are PETSCII.
struct DiskImage {
  int tracks = 35;
  std::string name;
  std::string id;
  std::vector<DiskEntry> entries;  // in directory order, deleted entries left out
  std::string damage;  // why the directory chain cannot be read (then no entries), or empty
};

// The largest of them: 40 tracks with error bytes.
inline constexpr size_t kMaxD64Size = 197376;

// Reads the header and directory of `image` (the file's bytes).  False when
// the bytes are no D64 image: a size that is no D64 size, or a track 18
// without a directory header (one that links to a sector of track 18, or has
// the DOS version "A" and the shifted blanks of a formatted header).  A
// disk image whose directory chain loops, leaves track 18 or names a sector
// that does not exist is a disk image all the same: true, with the reason
// in `damage` and no entries.
bool readDiskDirectory(const std::string& image, DiskImage& disk);

// The bytes of one file, following its sector chain from its first sector.
// False with the reason when the chain loops, runs past the image's last
// track, or names a sector its track does not have; nothing is read outside
// the image.
bool readDiskFile(const std::string& image, const DiskImage& disk, const DiskEntry& entry,
                  std::string& bytes, std::string& reason);

// The byte offset of a sector in an image; the sector must exist.
size_t diskSectorOffset(int track, int sector);

// "DEL", "SEQ", "PRG", "USR", "REL", or "???" for the other type codes.
std::string diskTypeName(uint8_t type);
bool isProgramEntry(const DiskEntry& entry);

// A PETSCII name (of a disk or a file) as readable text in code page 437,
// the one form MORVA shows C64 names in: the letters of both cases (the
// unshifted and the shifted ones) as upper-case letters, digits and signs as
// themselves, graphics as the nearest stand-ins of the C64's upper case /
// graphics set, control codes as "?".
std::string diskNameCp437(const std::string& petscii);

// The same name in UTF-8, as one types it to pick the file, and as messages
// and morva-export show it.  Names are compared in this form.
std::string diskTypedName(const std::string& petscii);

// What an output named after a C64 file takes of its name as typed: every
// character that cannot stand in a file name (a "/", a control code, shown
// as "?") or that a shell reads as something else (":", "*", blanks, ...)
// as "_"; letters, digits, ".", "-", "_" and characters beyond ASCII stay.
// Empty when nothing of it can name a file: an empty name, "." or "..".
std::string diskFileStem(const std::string& typedName);

// A name as typed against a PETSCII name: letters compared without case,
// and a trailing "*" matches any rest (as LOAD does on the C64).
bool diskNameMatches(const std::string& pattern, const std::string& petscii);

// The first entry whose name matches `pattern`, or -1.
int findDiskEntry(const DiskImage& disk, const std::string& pattern);

}  // namespace morva
