#include "core/d64.h"

#include <algorithm>
#include <cctype>
#include <iterator>

#include "console/cp437.h"
#include "core/workspace.h"

namespace morva {

namespace {

constexpr size_t kSectorSize = 256;
constexpr int kDirectoryTrack = 18;
constexpr int kEntrySize = 32;
constexpr int kEntriesPerSector = 8;
constexpr int kNameLength = 16;
constexpr uint8_t kPadding = 0xA0;  // the shifted blank that fills names to 16 bytes
// Where the header sector (track 18, sector 0) keeps the disk's name and ID.
constexpr size_t kDiskNameOffset = 0x90;
constexpr size_t kDiskIdOffset = 0xA2;
constexpr size_t kDiskIdLength = 2;
constexpr size_t kDosVersionOffset = 2;
constexpr uint8_t kDosVersion = 'A';
// The shifted blanks after the name (two) and after the ID (one).
constexpr size_t kHeaderBlankOffsets[] = {0xA0, 0xA1, 0xA4};

// Sectors per track by zone: the outer tracks hold more.
struct Zone {
  int lastTrack;
  int sectors;
};
constexpr Zone kZones[] = {{17, 21}, {24, 19}, {30, 18}, {40, 17}};

// The four D64 files: tracks, and whether one error byte per sector follows.
struct ImageSize {
  size_t bytes;
  int tracks;
};
constexpr ImageSize kImageSizes[] = {{174848, 35}, {175531, 35}, {196608, 40}, {kMaxD64Size, 40}};

int sectorsOnTrack(int track) {
  for (const Zone& zone : kZones) {
    if (track <= zone.lastTrack) return zone.sectors;
  }
  return 0;
}

int tracksForSize(size_t size) {
  for (const ImageSize& s : kImageSizes) {
    if (s.bytes == size) return s.tracks;
  }
  return 0;
}

// Byte offset of a sector in the image; the caller has checked it exists.
size_t sectorOffset(int track, int sector) {
  size_t sectors = 0;
  for (int t = 1; t < track; ++t) sectors += static_cast<size_t>(sectorsOnTrack(t));
  return (sectors + static_cast<size_t>(sector)) * kSectorSize;
}

// A sector that does not exist on this disk: why, or empty.
std::string missingSector(int tracks, int track, int sector) {
  if (track < 1 || track > tracks) {
    return "track " + std::to_string(track) + " lies outside the image (tracks 1 to " + std::to_string(tracks) + ")";
  }
  if (sector >= sectorsOnTrack(track)) {
    return "track " + std::to_string(track) + " has no sector " + std::to_string(sector) + " (0 to " +
           std::to_string(sectorsOnTrack(track) - 1) + ")";
  }
  return std::string();
}

uint8_t byteAt(const std::string& image, size_t offset) { return static_cast<uint8_t>(image[offset]); }

std::string withoutPadding(const std::string& image, size_t offset, size_t length) {
  std::string text = image.substr(offset, length);
  const size_t end = text.find(static_cast<char>(kPadding));
  return end == std::string::npos ? text : text.substr(0, end);
}

// Code page 437 stand-ins for the PETSCII graphics $A0 to $DF; $60 to $7F
// and $E0 to $FE show the same glyphs as $C0 to $DF and $A0 to $BE.
constexpr uint8_t kGraphics[64] = {
    // $A0: shifted blank, half and quarter blocks, lines, checkers, corners
    0x20, 0xDD, 0xDC, 0xC4, 0x5F, 0xB3, 0xB1, 0xB3, 0xB0, 0x1E, 0xDE, 0xC3, 0xDC, 0xC0, 0xBF, 0xDC,
    0xDA, 0xC1, 0xC2, 0xB4, 0xDD, 0xDD, 0xDE, 0xDF, 0xDF, 0xDC, 0xD9, 0xDC, 0xDF, 0xD9, 0xDF, 0xB1,
    // $C0: lines, card suits, rounded corners, diagonals, circles, cross, pi
    0xC4, 0x06, 0xB3, 0xC4, 0xC4, 0xC4, 0xC4, 0xB3, 0xB3, 0xBF, 0xC0, 0xD9, 0xC0, 0x5C, 0x2F, 0xDA,
    0xBF, 0x07, 0xC4, 0x03, 0xB3, 0xDA, 0x58, 0x09, 0x05, 0xB3, 0x04, 0xC5, 0xB1, 0xB3, 0xE3, 0x1E,
};

uint8_t petsciiGlyph(uint8_t ch) {
  if (ch >= 0x20 && ch <= 0x5B) return ch;  // blank, signs, digits, @, letters, [
  if (ch == 0x5D) return ch;
  switch (ch) {
    case 0x5C: return 0x9C;  // pound sign
    case 0x5E: return 0x18;  // up arrow
    case 0x5F: return 0x1B;  // left arrow
    case 0xFF: return 0xE3;  // pi
    default: break;
  }
  if (ch >= 0x60 && ch <= 0x7F) return kGraphics[ch - 0x60 + 0x20];
  if (ch >= 0xA0 && ch <= 0xDF) return kGraphics[ch - 0xA0];
  if (ch >= 0xE0) return kGraphics[ch - 0xE0];
  return '?';  // control codes
}

}  // namespace

std::string diskNameCp437(const std::string& petscii) {
  std::string out;
  for (const char c : petscii) {
    const uint8_t ch = static_cast<uint8_t>(c);
    const uint8_t low = ch & 0x1F;
    const uint8_t set = ch & 0xE0;
    // A letter in the unshifted or shifted range: disk tools write a name
    // typed in capitals in the shifted one.
    if ((set == 0x40 || set == 0x60 || set == 0xC0) && low >= 1 && low <= 26) {
      out += static_cast<char>('A' + low - 1);
    } else {
      out += static_cast<char>(petsciiGlyph(ch));
    }
  }
  return out;
}

std::string diskTypedName(const std::string& petscii) { return cp437TextToUtf8(diskNameCp437(petscii)); }

std::string diskFileStem(const std::string& typedName) {
  std::string stem = typedName;
  for (char& ch : stem) {
    const unsigned char c = static_cast<unsigned char>(ch);
    if (c < 0x80 && !std::isalnum(c) && ch != '.' && ch != '-' && ch != '_') ch = '_';
  }
  return stem == "." || stem == ".." ? std::string() : stem;
}

namespace {

const char* const kTypeNames[] = {"DEL", "SEQ", "PRG", "USR", "REL"};
constexpr uint8_t kTypeProgram = 2;

}  // namespace


namespace {

// The marks of a directory header that a 1541 formats: the DOS version "A"
// in its third byte and shifted blanks after the disk's name and its ID.
bool hasHeaderMarks(const std::string& image, size_t header) {
  return byteAt(image, header + kDosVersionOffset) == kDosVersion &&
         std::all_of(std::begin(kHeaderBlankOffsets), std::end(kHeaderBlankOffsets),
                     [&](size_t at) { return byteAt(image, header + at) == kPadding; });
}

// Reads the entries of the directory chain that starts at the header's link;
// why the chain cannot be read whole, or empty.  The chain stays on track
// 18, and each of its sectors is read once at most.
std::string readDirectoryChain(const std::string& image, int tracks, size_t header, std::vector<DiskEntry>& entries) {
  bool visited[32] = {};
  visited[0] = true;  // the header
  int track = byteAt(image, header);
  int sector = byteAt(image, header + 1);
  if (track == 0) return "its directory header links to no directory sector";
  for (;;) {
    const std::string where = "track " + std::to_string(track) + " sector " + std::to_string(sector);
    if (track != kDirectoryTrack) return "its directory chain leaves track 18 for " + where;
    const std::string missing = missingSector(tracks, track, sector);
    if (!missing.empty()) return "its directory chain reaches a sector that does not exist: " + missing;
    if (visited[sector]) return "its directory chain loops back to " + where;
    visited[sector] = true;
    const size_t at = sectorOffset(kDirectoryTrack, sector);
    for (int e = 0; e < kEntriesPerSector; ++e) {
      const size_t entry = at + static_cast<size_t>(e * kEntrySize);
      const uint8_t type = byteAt(image, entry + 2);
      if (type == 0) continue;  // deleted (scratched) or never used
      DiskEntry item;
      item.type = type;
      item.track = byteAt(image, entry + 3);
      item.sector = byteAt(image, entry + 4);
      item.name = withoutPadding(image, entry + 5, kNameLength);
      item.blocks = byteAt(image, entry + 30) + 256 * byteAt(image, entry + 31);
      entries.push_back(item);
    }
    track = byteAt(image, at);
    sector = byteAt(image, at + 1);
    if (track == 0) return std::string();
  }
}

}  // namespace

bool readDiskDirectory(const std::string& image, DiskImage& disk) {
  disk = DiskImage{};
  disk.tracks = tracksForSize(image.size());
  if (disk.tracks == 0) return false;

  // A header that links to its own track, or one with the marks of a
  // formatted disk whatever its link says.
  const size_t header = sectorOffset(kDirectoryTrack, 0);
  const bool linksToTrack18 =
      byteAt(image, header) == kDirectoryTrack && byteAt(image, header + 1) < sectorsOnTrack(kDirectoryTrack);
  if (!linksToTrack18 && !hasHeaderMarks(image, header)) return false;
  disk.name = withoutPadding(image, header + kDiskNameOffset, kNameLength);
  disk.id = image.substr(header + kDiskIdOffset, kDiskIdLength);
  disk.damage = readDirectoryChain(image, disk.tracks, header, disk.entries);
  if (!disk.damage.empty()) disk.entries.clear();
  return true;
}

bool readDiskFile(const std::string& image, const DiskImage& disk, const DiskEntry& entry,
                  std::string& bytes, std::string& reason) {
  bytes.clear();
  std::vector<bool> visited(image.size() / kSectorSize + 1, false);
  int track = entry.track;
  int sector = entry.sector;
  for (;;) {
    reason = missingSector(disk.tracks, track, sector);
    if (!reason.empty()) {
      reason = "its sector chain reaches a sector that does not exist: " + reason;
      return false;
    }
    const size_t at = sectorOffset(track, sector);
    if (visited[at / kSectorSize]) {
      reason = "its sector chain loops back to track " + std::to_string(track) + " sector " + std::to_string(sector);
      return false;
    }
    visited[at / kSectorSize] = true;
    const uint8_t nextTrack = byteAt(image, at);
    const uint8_t nextSector = byteAt(image, at + 1);
    if (nextTrack == 0) {
      // The last sector: its second byte is the offset of its last data byte.
      if (nextSector >= 2) bytes.append(image, at + 2, static_cast<size_t>(nextSector) - 1);
      reason.clear();
      return true;
    }
    bytes.append(image, at + 2, kSectorSize - 2);
    track = nextTrack;
    sector = nextSector;
  }
}

size_t diskSectorOffset(int track, int sector) { return sectorOffset(track, sector); }

std::string diskTypeName(uint8_t type) {
  const uint8_t code = type & 0x0F;
  return code < std::size(kTypeNames) ? kTypeNames[code] : "???";
}

bool isProgramEntry(const DiskEntry& entry) { return (entry.type & 0x0F) == kTypeProgram; }

bool diskNameMatches(const std::string& pattern, const std::string& petscii) {
  const std::string name = diskTypedName(petscii);
  std::string wanted = upperCase(pattern);
  if (!wanted.empty() && wanted.back() == '*') {
    wanted.pop_back();
    return name.compare(0, wanted.size(), wanted) == 0;
  }
  return name == wanted;
}

int findDiskEntry(const DiskImage& disk, const std::string& pattern) {
  for (size_t i = 0; i < disk.entries.size(); ++i) {
    if (diskNameMatches(pattern, disk.entries[i].name)) return static_cast<int>(i);
  }
  return -1;
}

}  // namespace morva
