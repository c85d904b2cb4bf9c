#include "core/d64.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cctype>
#include <iterator>
#include <span>

#include "text/cp437.h"
#include "core/t64.h"
#include "core/workspace.h"

namespace morva {

namespace {

constexpr size_t kSectorSize = 256;
constexpr int kEntrySize = 32;
constexpr int kEntriesPerSector = 8;
constexpr int kNameLength = 16;
constexpr uint8_t kPadding = 0xA0;  // the shifted blank that fills names to 16 bytes
constexpr size_t kDiskIdLength = 2;
constexpr size_t kDosVersionOffset = 2;

// Sectors per track by zone: the outer tracks of a 1541 disk hold more.
struct Zone {
  int lastTrack;
  int sectors;
};
constexpr Zone k1541Zones[] = {{17, 21}, {24, 19}, {30, 18}, {40, 17}};
constexpr Zone k1581Zones[] = {{80, 40}};

// One run of BAM entries, a track each: the count of its free sectors and,
// `mapAt` on, a bitmap of them (bit set: free), `mapBytes` long.
struct BamRun {
  int track, sector;
  size_t countAt, countStride;
  size_t mapAt, mapStride, mapBytes;
  int firstTrack, lastTrack;
};
// A D71 keeps the second side's counts on track 18 and its bitmaps on
// track 53; disk tools leave those counts unset, so only the first side's
// entries are weighed.
constexpr BamRun k1541Bam[] = {{18, 0, 0x04, 4, 0x05, 4, 3, 1, 35}};
constexpr BamRun k1581Bam[] = {{40, 1, 0x10, 6, 0x11, 6, 5, 1, 40}, {40, 2, 0x10, 6, 0x11, 6, 5, 41, 80}};

// Where a disk format keeps what: its tracks, its header (sector 0 of the
// directory track) and its directory.
struct Geometry {
  std::span<const Zone> zones;
  int sideTracks;  // tracks of one side: a second side repeats the zones
  int directoryTrack;
  int firstDirectorySector;
  size_t nameOffset;  // the disk's name in the header, and its ID
  size_t idOffset;
  uint8_t dosVersion;
  std::array<size_t, 3> blankOffsets;  // the shifted blanks after the name (two) and after the ID
  std::span<const BamRun> bam;
};
constexpr Geometry k1541 = {k1541Zones, 40, 18, 1, 0x90, 0xA2, 'A', {0xA0, 0xA1, 0xA4}, k1541Bam};
constexpr Geometry k1571 = {k1541Zones, 35, 18, 1, 0x90, 0xA2, 'A', {0xA0, 0xA1, 0xA4}, k1541Bam};
constexpr Geometry k1581 = {k1581Zones, 80, 40, 3, 0x04, 0x16, 'D', {0x14, 0x15, 0x18}, k1581Bam};

// The disk image files: their size, format and tracks; the larger of each
// pair has one error byte per sector after the sectors.
struct ImageSize {
  size_t bytes;
  ImageFormat format;
  int tracks;
};
constexpr ImageSize kImageSizes[] = {
    {174848, ImageFormat::kD64, 35}, {175531, ImageFormat::kD64, 35}, {196608, ImageFormat::kD64, 40},
    {197376, ImageFormat::kD64, 40}, {349696, ImageFormat::kD71, 70}, {351062, ImageFormat::kD71, 70},
    {819200, ImageFormat::kD81, 80}, {822400, ImageFormat::kD81, 80},
};

// What each format stands for and, for a disk, its geometry (a tape has none).
struct FormatInfo {
  std::string_view medium;
  const Geometry* geometry;
};
constexpr FormatInfo kFormats[] = {
    {"disk", &k1541}, {"disk", &k1571}, {"disk", &k1581}, {"tape", nullptr}};  // D64, D71, D81, T64

const FormatInfo& formatInfo(ImageFormat format) { return kFormats[static_cast<size_t>(format)]; }
const Geometry& geometryOf(ImageFormat format) { return *formatInfo(format).geometry; }

int sectorsOnTrack(const Geometry& g, int track) {
  const int onSide = track > g.sideTracks ? track - g.sideTracks : track;
  for (const Zone& zone : g.zones) {
    if (onSide <= zone.lastTrack) return zone.sectors;
  }
  return 0;
}

// Byte offset of a sector in the image; the caller has checked it exists.
size_t sectorOffset(const Geometry& g, int track, int sector) {
  size_t sectors = 0;
  for (int t = 1; t < track; ++t) sectors += static_cast<size_t>(sectorsOnTrack(g, t));
  return (sectors + static_cast<size_t>(sector)) * kSectorSize;
}

// A sector that does not exist on this disk: why, or empty.
std::string missingSector(const Geometry& g, int tracks, int track, int sector) {
  if (track < 1 || track > tracks) {
    return "track " + std::to_string(track) + " lies outside the image (tracks 1 to " + std::to_string(tracks) + ")";
  }
  if (sector >= sectorsOnTrack(g, track)) {
    return "track " + std::to_string(track) + " has no sector " + std::to_string(sector) + " (0 to " +
           std::to_string(sectorsOnTrack(g, track) - 1) + ")";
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

// A disk image's bytes with the format's geometry, while its directory is read.
struct Disk {
  const std::string& image;
  const Geometry& g;
  int tracks;
  size_t header;  // the header sector's offset
};

// The header links to a sector of its own track.
bool headerLinksHome(const Disk& d) {
  return byteAt(d.image, d.header) == d.g.directoryTrack &&
         byteAt(d.image, d.header + 1) < sectorsOnTrack(d.g, d.g.directoryTrack);
}

// The marks of a header that a drive formats: the DOS version in its third
// byte and shifted blanks after the disk's name and its ID.
bool hasHeaderMarks(const Disk& d) {
  return byteAt(d.image, d.header + kDosVersionOffset) == d.g.dosVersion &&
         std::all_of(d.g.blankOffsets.begin(), d.g.blankOffsets.end(),
                     [&](size_t at) { return byteAt(d.image, d.header + at) == kPadding; });
}

// Every BAM entry's count of free sectors is the number of its bits, no bit
// stands for a sector the track lacks, and some sector is free.
bool bamAddsUp(const Disk& d) {
  int free = 0;
  for (const BamRun& run : d.g.bam) {
    const size_t at = sectorOffset(d.g, run.track, run.sector);
    for (int track = run.firstTrack; track <= run.lastTrack; ++track) {
      const size_t k = static_cast<size_t>(track - run.firstTrack);
      int bits = 0;
      for (size_t b = 0; b < run.mapBytes; ++b) {
        const uint8_t map = byteAt(d.image, at + run.mapAt + k * run.mapStride + b);
        bits += std::popcount(map);
        const int beyond = sectorsOnTrack(d.g, track) - static_cast<int>(8 * b);
        if (beyond < 8 && (map >> std::max(beyond, 0)) != 0) return false;
      }
      if (byteAt(d.image, at + run.countAt + k * run.countStride) != bits) return false;
      free += bits;
    }
  }
  return free > 0;
}

// The first directory sector links on along the directory track or ends
// the chain, and holds at least one entry, each of a known type whose
// first sector exists.
bool holdsDirectoryEntries(const Disk& d) {
  const size_t at = sectorOffset(d.g, d.g.directoryTrack, d.g.firstDirectorySector);
  const int link = byteAt(d.image, at);
  if (link != 0 && (link != d.g.directoryTrack || byteAt(d.image, at + 1) >= sectorsOnTrack(d.g, link))) return false;
  int used = 0;
  for (int e = 0; e < kEntriesPerSector; ++e) {
    const size_t entry = at + static_cast<size_t>(e * kEntrySize);
    const uint8_t type = byteAt(d.image, entry + 2);
    if (type == 0) continue;
    const bool known = (type & 0x0F) <= 4;
    if (!known || !missingSector(d.g, d.tracks, byteAt(d.image, entry + 3), byteAt(d.image, entry + 4)).empty()) {
      return false;
    }
    ++used;
  }
  return used > 0;
}

// What shows a directory track: a file whose track holds any of these is a disk.
constexpr bool (*kDirectorySigns[])(const Disk&) = {headerLinksHome, hasHeaderMarks, bamAddsUp, holdsDirectoryEntries};

// Reads the entries of the directory chain that starts at the header's link;
// why the chain cannot be read whole, or empty.  The chain stays on the
// directory track, and each of its sectors is read once at most.
std::string readDirectoryChain(const Disk& d, std::vector<DiskEntry>& entries) {
  const int home = d.g.directoryTrack;
  const std::string homeName = "track " + std::to_string(home);
  std::vector<bool> visited(static_cast<size_t>(sectorsOnTrack(d.g, home)), false);
  visited[0] = true;  // the header
  int track = byteAt(d.image, d.header);
  int sector = byteAt(d.image, d.header + 1);
  if (track == 0) return "its directory header links to no directory sector";
  for (;;) {
    const std::string where = "track " + std::to_string(track) + " sector " + std::to_string(sector);
    if (track != home) return "its directory chain leaves " + homeName + " for " + where;
    const std::string missing = missingSector(d.g, d.tracks, track, sector);
    if (!missing.empty()) return "its directory chain reaches a sector that does not exist: " + missing;
    if (visited[static_cast<size_t>(sector)]) return "its directory chain loops back to " + where;
    visited[static_cast<size_t>(sector)] = true;
    const size_t at = sectorOffset(d.g, home, sector);
    for (int e = 0; e < kEntriesPerSector; ++e) {
      const size_t entry = at + static_cast<size_t>(e * kEntrySize);
      const uint8_t type = byteAt(d.image, entry + 2);
      if (type == 0) continue;  // deleted (scratched) or never used
      DiskEntry item;
      item.type = type;
      item.track = byteAt(d.image, entry + 3);
      item.sector = byteAt(d.image, entry + 4);
      item.name = withoutPadding(d.image, entry + 5, kNameLength);
      item.blocks = byteAt(d.image, entry + 30) + 256 * byteAt(d.image, entry + 31);
      entries.push_back(item);
    }
    track = byteAt(d.image, at);
    sector = byteAt(d.image, at + 1);
    if (track == 0) return std::string();
  }
}

const ImageSize* imageSizeOf(size_t size) {
  for (const ImageSize& s : kImageSizes) {
    if (s.bytes == size) return &s;
  }
  return nullptr;
}

}  // namespace

std::string_view imageMedium(ImageFormat format) { return formatInfo(format).medium; }

bool readDiskDirectory(const std::string& image, DiskImage& disk) {
  disk = DiskImage{};
  if (isTapeImage(image)) {
    readTapeDirectory(image, disk);
    return true;
  }
  const ImageSize* size = imageSizeOf(image.size());
  if (size == nullptr) return false;
  disk.format = size->format;
  disk.tracks = size->tracks;
  const Geometry& g = geometryOf(disk.format);
  const Disk d{image, g, disk.tracks, sectorOffset(g, g.directoryTrack, 0)};
  if (std::none_of(std::begin(kDirectorySigns), std::end(kDirectorySigns), [&](auto sign) { return sign(d); })) {
    return false;
  }
  disk.name = withoutPadding(image, d.header + g.nameOffset, kNameLength);
  disk.id = image.substr(d.header + g.idOffset, kDiskIdLength);
  disk.damage = readDirectoryChain(d, disk.entries);
  if (!disk.damage.empty()) disk.entries.clear();
  return true;
}

bool readDiskFile(const std::string& image, const DiskImage& disk, const DiskEntry& entry,
                  std::string& bytes, std::string& reason) {
  if (disk.format == ImageFormat::kT64) return readTapeFile(image, entry, bytes, reason);
  bytes.clear();
  const Geometry& g = geometryOf(disk.format);
  std::vector<bool> visited(image.size() / kSectorSize + 1, false);
  int track = entry.track;
  int sector = entry.sector;
  for (;;) {
    reason = missingSector(g, disk.tracks, track, sector);
    if (!reason.empty()) {
      reason = "its sector chain reaches a sector that does not exist: " + reason;
      return false;
    }
    const size_t at = sectorOffset(g, track, sector);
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

size_t diskSectorOffset(ImageFormat format, int track, int sector) {
  return sectorOffset(geometryOf(format), track, sector);
}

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
