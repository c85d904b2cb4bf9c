#include "core/t64.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <string_view>

#include "text/hex.h"

namespace morva {

namespace {

constexpr std::string_view kSignature = "C64";
constexpr size_t kHeaderSize = 64;
constexpr size_t kEntrySize = 32;
constexpr size_t kTapeNameAt = 40;
constexpr size_t kTapeNameLength = 24;
// In an entry.
constexpr size_t kEntryTypeAt = 0;
constexpr size_t kFileTypeAt = 1;
constexpr size_t kStartAt = 2;
constexpr size_t kEndAt = 4;
constexpr size_t kOffsetAt = 8;
constexpr size_t kNameAt = 16;
constexpr size_t kNameLength = 16;

constexpr uint8_t kFreeEntry = 0;
constexpr uint8_t kTapeFile = 1;  // a normal file; others are snapshots and raw tape
constexpr uint8_t kProgramType = 0x82;
constexpr uint8_t kOtherType = 0x0F;  // listed as "???", never loaded
constexpr size_t kBlockData = 254;    // what a disk sector would hold of the file

uint8_t byteAt(const std::string& image, size_t at) { return static_cast<uint8_t>(image[at]); }
size_t wordAt(const std::string& image, size_t at) { return byteAt(image, at) | size_t{byteAt(image, at + 1)} << 8; }
size_t longAt(const std::string& image, size_t at) { return wordAt(image, at) | wordAt(image, at + 2) << 16; }

// A name without the blanks, shifted blanks or zeros that pad it.
std::string trimmed(const std::string& image, size_t at, size_t length) {
  std::string name = image.substr(at, length);
  const size_t end = name.find_last_not_of(std::string_view("\x20\xA0\0", 3));
  return end == std::string::npos ? std::string() : name.substr(0, end + 1);
}

// Converters leave the header's counts of entries wrong (no used ones,
// room for one): the directory is every slot before the first file's data,
// the first offset that lies past its own slot.
size_t directoryEnd(const std::string& image) {
  size_t end = image.size();
  for (size_t at = kHeaderSize; at + kEntrySize <= end; at += kEntrySize) {
    if (byteAt(image, at + kEntryTypeAt) == kFreeEntry) continue;
    const size_t offset = longAt(image, at + kOffsetAt);
    if (offset >= at + kEntrySize) end = std::min(end, offset);
  }
  return end;
}

}  // namespace

// The signature that tape tools write ("C64 tape image file", "C64S tape
// file", in either case) begins with "C64" and names a tape in its 32 bytes:
// a program file that merely begins with the bytes "C64" (a load address of
// $3643 and a first byte of $34) is no tape.
bool isTapeImage(const std::string& image) {
  if (image.size() < kHeaderSize || !image.starts_with(kSignature)) return false;
  std::string signature = image.substr(0, 32);
  for (char& c : signature) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return signature.find("tape") != std::string::npos;
}

void readTapeDirectory(const std::string& image, DiskImage& tape) {
  tape = DiskImage{};
  tape.format = ImageFormat::kT64;
  tape.tracks = 0;
  tape.name = trimmed(image, kTapeNameAt, kTapeNameLength);
  std::vector<size_t> offsets;
  std::vector<size_t> ends;  // as the directory gives them
  const size_t slotsEnd = directoryEnd(image);
  for (size_t at = kHeaderSize; at + kEntrySize <= slotsEnd; at += kEntrySize) {
    const uint8_t entryType = byteAt(image, at + kEntryTypeAt);
    if (entryType == kFreeEntry) continue;
    const size_t offset = longAt(image, at + kOffsetAt);
    DiskEntry entry;
    const uint8_t fileType = byteAt(image, at + kFileTypeAt);
    entry.type = entryType != kTapeFile ? kOtherType : (fileType & 0x80) != 0 ? fileType : kProgramType;
    entry.name = trimmed(image, at + kNameAt, kNameLength);
    entry.loadAddress = static_cast<uint16_t>(wordAt(image, at + kStartAt));
    entry.offset = offset;
    // The end address is the one after the last byte; $0000 stands for $10000.
    const size_t end = wordAt(image, at + kEndAt);
    const size_t top = end == 0 ? 0x10000 : end;
    entry.length = top > entry.loadAddress ? top - entry.loadAddress : 0;
    offsets.push_back(entry.offset);
    ends.push_back(end);
    tape.entries.push_back(entry);
  }
  std::sort(offsets.begin(), offsets.end());
  for (size_t i = 0; i < tape.entries.size(); ++i) {
    DiskEntry& entry = tape.entries[i];
    // The data reaches to the next file's, or to the archive's end, and no
    // further than the top of memory.
    const auto next = std::upper_bound(offsets.begin(), offsets.end(), entry.offset);
    const size_t limit = std::min(next == offsets.end() ? image.size() : *next, image.size());
    const size_t room = entry.offset < limit ? limit - entry.offset : 0;
    const size_t length = std::min(room, size_t{0x10000} - entry.loadAddress);
    if (length != entry.length && entry.offset < image.size()) {
      entry.note = "end address repaired: was " + hexAddress(static_cast<int32_t>(ends[i] & 0xFFFF));
      entry.length = length;
    }
    entry.blocks = static_cast<int>((entry.length + 2 + kBlockData - 1) / kBlockData);
  }
}

bool readTapeFile(const std::string& image, const DiskEntry& entry, std::string& bytes, std::string& reason) {
  bytes.clear();
  if (entry.offset >= image.size() || image.size() - entry.offset < entry.length) {
    reason = "its data lies past the end of the tape image (offset " + std::to_string(entry.offset) + " of " +
             std::to_string(image.size()) + " bytes)";
    return false;
  }
  const size_t slotsEnd = directoryEnd(image);
  if (entry.offset < slotsEnd) {
    reason = "its data lies inside the tape image's header and directory (offset " + std::to_string(entry.offset) + ")";
    return false;
  }
  reason.clear();
  bytes.push_back(static_cast<char>(entry.loadAddress & 0xFF));
  bytes.push_back(static_cast<char>(entry.loadAddress >> 8));
  bytes.append(image, entry.offset, entry.length);
  return true;
}

}  // namespace morva
