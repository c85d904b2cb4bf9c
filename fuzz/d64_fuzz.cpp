// Fuzz target: the disk and tape image reader on damaged images.  A disk
// image starts as an empty disk (a header linking to a directory sector
// that ends the chain); the input rewrites whole sectors of it, so headers,
// BAMs, directory chains, entries and file chains take any values.  A tape
// is the signature and the input's bytes.
//
// Input: 1 byte size (one of the eight D64, D71 and D81 sizes, or a tape),
// then patches of a 2-byte sector number (modulo the sectors of the image)
// and up to 256 bytes; for a tape, the bytes after its signature.
#include <iterator>
#include <string>

#include "core/d64.h"
#include "fuzz_support.h"

using namespace morva;
using namespace morva::fuzz;

namespace {

struct Format {
  size_t size;
  size_t header;           // the header's sector: track 18 sector 0, or track 40 sector 0
  int directoryTrack;
  size_t directorySectors;  // on the directory track
};
constexpr Format kFormats[] = {
    {174848, 357, 18, 19}, {175531, 357, 18, 19}, {196608, 357, 18, 19}, {197376, 357, 18, 19},
    {349696, 357, 18, 19}, {351062, 357, 18, 19}, {819200, 1560, 40, 40}, {822400, 1560, 40, 40},
};
constexpr size_t kSectorSize = 256;
constexpr size_t kTapeHeader = 64;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ByteReader in(data, size);
  const size_t choice = in.byte() % (std::size(kFormats) + 1);
  std::string image;
  size_t sectors = 0;
  size_t mostEntries = 0;
  if (choice == std::size(kFormats)) {
    image = "C64 tape image file";
    while (in.left() > 0) image += static_cast<char>(in.byte());
    if (image.size() < kTapeHeader) image.resize(kTapeHeader, '\0');
    mostEntries = (image.size() - kTapeHeader) / 32;
  } else {
    const Format& f = kFormats[choice];
    image.assign(f.size, '\0');
    const size_t header = f.header * kSectorSize;
    image[header] = static_cast<char>(f.directoryTrack);
    image[header + 1] = static_cast<char>(f.directoryTrack == 40 ? 3 : 1);
    image[header + kSectorSize * (f.directoryTrack == 40 ? 3 : 1) + 1] = static_cast<char>(0xFF);
    sectors = f.size / kSectorSize;
    while (in.left() > 0) {
      const size_t at = in.word() % sectors * kSectorSize;
      for (size_t i = 0; i < kSectorSize && in.left() > 0; ++i) image[at + i] = static_cast<char>(in.byte());
    }
    // Every sector of the directory track but the header, 8 entries each.
    mostEntries = (f.directorySectors - 1) * 8;
  }

  DiskImage disk;
  if (!readDiskDirectory(image, disk)) return 0;
  check(disk.entries.size() <= mostEntries, "directory within its track or the tape");
  check(disk.damage.empty() || disk.entries.empty(), "a damaged directory lists no file");
  for (const DiskEntry& entry : disk.entries) {
    std::string bytes;
    std::string reason;
    const bool read = readDiskFile(image, disk, entry, bytes, reason);
    check(read == reason.empty(), "a reason exactly when the chain is refused");
    // Each sector is read once at most: a file never outgrows the disk; a
    // tape's file is its load address and at most the rest of the tape.
    check(sectors == 0 ? bytes.size() <= image.size() + 2 : bytes.size() <= sectors * (kSectorSize - 2),
          "file within the image");
    diskNameCp437(entry.name);
    diskNameMatches(entry.name, entry.name);
  }
  return 0;
}
