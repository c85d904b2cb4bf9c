// Fuzz target: the D64 reader on damaged images.  The image starts as an
// empty disk (a header linking to a directory sector that ends the chain);
// the input rewrites whole sectors of it, so headers, directory chains,
// entries and file chains take any values.
//
// Input: 1 byte size (one of the four D64 sizes), then patches of a 2-byte
// sector number (modulo the sectors of the image) and up to 256 bytes.
#include <string>

#include "core/d64.h"
#include "fuzz_support.h"

using namespace morva;
using namespace morva::fuzz;

namespace {

constexpr size_t kSizes[] = {174848, 175531, 196608, 197376};
constexpr size_t kSectorSize = 256;
constexpr size_t kHeader = 357 * kSectorSize;  // track 18 sector 0

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ByteReader in(data, size);
  const size_t imageSize = kSizes[in.byte() % 4];
  std::string image(imageSize, '\0');
  image[kHeader] = 18;
  image[kHeader + 1] = 1;
  image[kHeader + kSectorSize + 1] = static_cast<char>(0xFF);
  const size_t sectors = imageSize / kSectorSize;
  while (in.left() > 0) {
    const size_t at = in.word() % sectors * kSectorSize;
    for (size_t i = 0; i < kSectorSize && in.left() > 0; ++i) image[at + i] = static_cast<char>(in.byte());
  }

  DiskImage disk;
  if (!readDiskDirectory(image, disk)) return 0;
  // At most 18 directory sectors of 8 entries each.
  check(disk.entries.size() <= 18 * 8, "directory within track 18");
  check(disk.damage.empty() || disk.entries.empty(), "a damaged directory lists no file");
  for (const DiskEntry& entry : disk.entries) {
    std::string bytes;
    std::string reason;
    const bool read = readDiskFile(image, disk, entry, bytes, reason);
    check(read == reason.empty(), "a reason exactly when the chain is refused");
    // Each sector is read once at most: a file never outgrows the disk.
    check(bytes.size() <= sectors * (kSectorSize - 2), "file within the disk");
    diskNameCp437(entry.name);
    diskNameMatches(entry.name, entry.name);
  }
  return 0;
}
