// Disk images as emulators and disk tools keep them, 256-byte sectors track
// after track: the 1541's D64 (35 or 40 tracks, directory on track 18), the
// 1571's D71 (two such sides, 70 tracks) and the 1581's D81 (80 tracks of
// 40 sectors, directory on track 40); and T64 tape archives (t64.h), whose
// files are listed and picked the same way.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace morva {

// The kinds of image whose files MORVA lists and loads.
enum class ImageFormat : uint8_t { kD64, kD71, kD81, kT64 };

// What the image stands for, as messages name it: "disk" or "tape".
std::string_view imageMedium(ImageFormat format);

// One directory entry.  `name` is the PETSCII name without its $A0 padding.
struct DiskEntry {
  std::string name;
  uint8_t type = 0;    // the type byte: low bits DEL/SEQ/PRG/USR/REL, bit 7 closed
  uint8_t track = 0;   // the file's first sector
  uint8_t sector = 0;
  int blocks = 0;      // the size the directory gives, in sectors
  // On a tape image: where the file's data lies in the image (after no
  // header: the load address is kept apart), and that address.
  size_t offset = 0;
  size_t length = 0;
  uint16_t loadAddress = 0;
  std::string note = std::string();  // what the reader set right in the entry to read it, or empty
};

// A disk image whose directory has been read.  `name` and `id` are PETSCII.
struct DiskImage {
  ImageFormat format = ImageFormat::kD64;
  int tracks = 35;  // of a disk
  std::string name;
  std::string id;
  std::vector<DiskEntry> entries;  // in directory order, deleted entries left out
  std::string damage;  // why the directory chain cannot be read (then no entries), or empty
};

// The most MORVA reads of an image: a D81 with error bytes is 822,400
// bytes, a tape archive has no size of its own.
inline constexpr size_t kMaxDiskImageSize = 16 * 1024 * 1024;

// Reads the header and directory of `image` (the file's bytes).  A file
// beginning with "C64" is a tape archive (t64.h).  A disk image has the size
// of one of the formats, with or without one error byte per sector, and a
// directory track that shows a disk: any one of a header that links to a
// sector of its own track, a header with the DOS version and the shifted
// blanks of a formatted one, a BAM whose counts of free sectors agree with
// its bitmaps (not all of them zero), or a first directory sector of well-
// formed entries.  False for any other bytes.  A disk image whose directory
// chain loops, leaves the directory track or names a sector that does not
// exist is a disk image all the same: true, with the reason in `damage` and
// no entries.
bool readDiskDirectory(const std::string& image, DiskImage& disk);

// The bytes of one file, following its sector chain from its first sector
// (on a tape: its load address, then its data).
// False with the reason when the chain loops, runs past the image's last
// track, or names a sector its track does not have; nothing is read outside
// the image.
bool readDiskFile(const std::string& image, const DiskImage& disk, const DiskEntry& entry,
                  std::string& bytes, std::string& reason);

// The byte offset of a sector in a disk image of `format`; the sector must exist.
size_t diskSectorOffset(ImageFormat format, int track, int sector);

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
