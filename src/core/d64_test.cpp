#include "core/d64.h"

#include <functional>
#include <memory>

#include <gtest/gtest.h>

#include "disk_images.h"
#include "temp_folder.h"

namespace morva {
namespace {

using Bytes = std::vector<uint8_t>;

const Bytes kOne = {0x00, 0xC0, 0xA9, 0x01, 0x8D, 0x20, 0xD0, 0x60};
const Bytes kNotes = {'h', 'e', 'l', 'l', 'o'};
// 602 bytes: three sectors (254 + 254 + 94).
const Bytes kTwo = [] {
  Bytes b = {0x00, 0x10};
  for (int i = 0; i < 600; ++i) b.push_back(static_cast<uint8_t>(i * 7 + 3));
  return b;
}();

std::string asText(const Bytes& b) { return std::string(b.begin(), b.end()); }

class D64Test : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!haveCc1541()) GTEST_SKIP() << "cc1541 is not installed";
    folder = std::make_unique<TempFolder>("d64");
  }
  // The three test files on a disk written by cc1541, as bytes.
  std::string disk(const std::string& options = std::string(), const std::string& twoOptions = std::string(),
                   const std::string& extension = ".d64") {
    const auto path = *folder / ("test" + extension);
    if (!makeDisk(path, "test disk", "ab",
                  {{"one", "PRG", kOne}, {"notes", "SEQ", kNotes}, {"two", "PRG", kTwo, twoOptions}}, options)) {
      return std::string();
    }
    return asText(readBytes(path));
  }
  std::unique_ptr<TempFolder> folder;
};

TEST_F(D64Test, DirectoryAndFilesOfAnImageFromCc1541) {
  const std::string image = disk();
  DiskImage d;
  ASSERT_TRUE(readDiskDirectory(image, d));
  EXPECT_EQ(d.tracks, 35);
  EXPECT_EQ(d.name, "TEST DISK");
  EXPECT_EQ(d.id, "AB");
  ASSERT_EQ(d.entries.size(), 3u);
  const char* const names[] = {"ONE", "NOTES", "TWO"};
  const char* const types[] = {"PRG", "SEQ", "PRG"};
  const int blocks[] = {1, 1, 3};
  const Bytes* contents[] = {&kOne, &kNotes, &kTwo};
  for (size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(names[i]);
    EXPECT_EQ(d.entries[i].name, names[i]);
    EXPECT_EQ(diskTypeName(d.entries[i].type), types[i]);
    EXPECT_EQ(d.entries[i].blocks, blocks[i]);
    std::string bytes;
    std::string reason;
    ASSERT_TRUE(readDiskFile(image, d, d.entries[i], bytes, reason)) << reason;
    EXPECT_EQ(bytes, asText(*contents[i]));
  }
  EXPECT_TRUE(isProgramEntry(d.entries[0]));
  EXPECT_FALSE(isProgramEntry(d.entries[1]));
}

// Every format and size, with "two" on the outer tracks (a D71's second
// side, a D81's second half) where the format has them.
TEST_F(D64Test, EveryFormatWithAndWithoutErrorBytes) {
  struct Case {
    const char* what;
    const char* extension;
    std::string options;
    const char* twoOptions;
    size_t errorBytes;
    ImageFormat format;
    int tracks;
    int twoFrom;  // the first track "two" may lie on
  };
  const Case cases[] = {
      {"D64, 35 tracks with error bytes", ".d64", "", "", 683, ImageFormat::kD64, 35, 1},
      {"D64, 40 tracks, a file on track 36 on", ".d64", "-4", "-r 36", 0, ImageFormat::kD64, 40, 36},
      {"D64, 40 tracks with error bytes", ".d64", "-4", "-r 36", 768, ImageFormat::kD64, 40, 36},
      {"D71", ".d71", "", "-r 53", 0, ImageFormat::kD71, 70, 53},
      {"D71 with error bytes", ".d71", "", "-r 60", 1366, ImageFormat::kD71, 70, 60},
      {"D81", ".d81", "", "", 0, ImageFormat::kD81, 80, 1},
      {"D81 with error bytes, a file on track 60 on", ".d81", "", "-r 60", 3200, ImageFormat::kD81, 80, 60},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string image = disk(c.options, c.twoOptions, c.extension);
    image.append(c.errorBytes, '\0');
    DiskImage d;
    ASSERT_TRUE(readDiskDirectory(image, d));
    EXPECT_EQ(d.format, c.format);
    EXPECT_EQ(d.tracks, c.tracks);
    EXPECT_EQ(d.name, "TEST DISK");
    EXPECT_EQ(d.id, "AB");
    ASSERT_EQ(d.entries.size(), 3u);
    EXPECT_GE(d.entries[2].track, c.twoFrom);
    const Bytes* contents[] = {&kOne, &kNotes, &kTwo};
    for (size_t i = 0; i < 3; ++i) {
      std::string bytes;
      std::string reason;
      ASSERT_TRUE(readDiskFile(image, d, d.entries[i], bytes, reason)) << reason;
      EXPECT_EQ(bytes, asText(*contents[i])) << d.entries[i].name;
    }
  }
}

// The geometry of each format in what a damaged chain reaches, and the
// directory on its own track.
TEST_F(D64Test, DamagedChainsOfTheLargerFormats) {
  struct Case {
    const char* extension;
    bool directory;  // the directory's first sector damaged, else the first sector of "two"
    uint8_t track, sector;
    const char* reason;
  };
  const Case cases[] = {
      {".d71", false, 71, 0, "track 71 lies outside the image (tracks 1 to 70)"},
      {".d71", false, 36, 21, "track 36 has no sector 21 (0 to 20)"},
      {".d71", false, 53, 19, "track 53 has no sector 19 (0 to 18)"},
      {".d81", false, 81, 0, "track 81 lies outside the image (tracks 1 to 80)"},
      {".d81", false, 1, 40, "track 1 has no sector 40 (0 to 39)"},
      {".d81", true, 39, 0, "its directory chain leaves track 40 for track 39 sector 0"},
      {".d81", true, 40, 3, "its directory chain loops back to track 40 sector 3"},
      {".d81", true, 40, 40, "track 40 has no sector 40 (0 to 39)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reason);
    const bool d81 = std::string(c.extension) == ".d81";
    const auto offset = [d81](int track, int sector) {
      return d81 ? d81Offset(track, sector) : d71Offset(track, sector);
    };
    std::string image = disk("", "", c.extension);
    DiskImage d;
    ASSERT_TRUE(readDiskDirectory(image, d));
    const size_t at = c.directory ? offset(40, 3) : offset(d.entries[2].track, d.entries[2].sector);
    image[at] = static_cast<char>(c.track);
    image[at + 1] = static_cast<char>(c.sector);
    ASSERT_TRUE(readDiskDirectory(image, d));
    std::string reason = d.damage;
    if (!c.directory) {
      std::string bytes;
      EXPECT_FALSE(readDiskFile(image, d, d.entries[2], bytes, reason));
    }
    EXPECT_NE(reason.find(c.reason), std::string::npos) << reason;
  }
}

// The disks the C64 world brings: a 1571 scanner and the Lorenz test suite,
// each read whole.
TEST(D64Samples, RealD71AndD81Images) {
  struct Case {
    const char* path;
    ImageFormat format;
    const char* file;  // one of its programs
  };
  const Case cases[] = {
      {MORVA_SOURCE_DIR "/../shared/formats/scan35.d71", ImageFormat::kD71, "SCANNER1571-35"},
      {MORVA_SOURCE_DIR "/../shared/lorenz-2.15/Lorenz.d81", ImageFormat::kD81, "START"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    const std::vector<uint8_t> bytes = readBytes(c.path);
    if (bytes.empty()) GTEST_SKIP() << c.path << " is not there";
    const std::string image = asText(bytes);
    DiskImage d;
    ASSERT_TRUE(readDiskDirectory(image, d));
    EXPECT_EQ(d.format, c.format);
    EXPECT_EQ(d.damage, "");
    EXPECT_GE(findDiskEntry(d, c.file), 0);
    for (const DiskEntry& entry : d.entries) {
      if (!isProgramEntry(entry)) continue;
      std::string file;
      std::string reason;
      EXPECT_TRUE(readDiskFile(image, d, entry, file, reason)) << diskTypedName(entry.name) << ": " << reason;
      EXPECT_EQ((file.size() + 253) / 254, static_cast<size_t>(entry.blocks)) << diskTypedName(entry.name);
    }
  }
}

TEST_F(D64Test, DeletedEntriesAreLeftOut) {
  std::string image = disk();
  image[d64Offset(18, 1) + 32 + 2] = 0;  // "notes" scratched
  DiskImage d;
  ASSERT_TRUE(readDiskDirectory(image, d));
  ASSERT_EQ(d.entries.size(), 2u);
  EXPECT_EQ(d.entries[1].name, "TWO");
}

// Damaged sector chains of "two" (three sectors), each refused with its reason.
TEST_F(D64Test, DamagedChainsAreRefused) {
  const std::string good = disk();
  DiskImage d;
  ASSERT_TRUE(readDiskDirectory(good, d));
  const DiskEntry two = d.entries[2];
  const size_t first = d64Offset(two.track, two.sector);
  const size_t entry = d64Offset(18, 1) + 2 * 32;
  struct Case {
    const char* what;
    size_t at;  // where two link bytes are written
    uint8_t track, sector;
    const char* reason;
  };
  const Case cases[] = {
      {"first sector links to itself", first, two.track, two.sector, "loops back to track"},
      {"second sector links back to the first", 0, two.track, two.sector, "loops back to track"},
      {"link past the last track", first, 36, 0, "track 36 lies outside the image (tracks 1 to 35)"},
      {"link to a track far off", first, 255, 255, "track 255 lies outside the image"},
      {"link to a sector the track lacks", first, 18, 19, "track 18 has no sector 19 (0 to 18)"},
      {"link to a sector of an outer track", first, 1, 21, "track 1 has no sector 21"},
      {"directory entry names track 0", entry + 3, 0, 0, "track 0 lies outside the image"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string image = good;
    size_t at = c.at;
    if (at == 0) {  // the second sector of the chain
      at = d64Offset(static_cast<uint8_t>(good[first]), static_cast<uint8_t>(good[first + 1]));
    }
    image[at] = static_cast<char>(c.track);
    image[at + 1] = static_cast<char>(c.sector);
    DiskImage damaged;
    ASSERT_TRUE(readDiskDirectory(image, damaged));
    std::string bytes;
    std::string reason;
    EXPECT_FALSE(readDiskFile(image, damaged, damaged.entries[2], bytes, reason));
    EXPECT_NE(reason.find(c.reason), std::string::npos) << reason;
  }
}

// A damaged directory chain is a disk image all the same, and says why it
// cannot be read; it never reads as the disk's first entries.
TEST_F(D64Test, DamagedDirectoryChainsAreADiskWithTheirReason) {
  const std::string good = disk();
  struct Case {
    const char* what;
    size_t at;
    std::string bytes;  // written there
    const char* damage;
  };
  const Case cases[] = {
      {"directory leaves track 18", d64Offset(18, 1), std::string("\x11\x00", 2),
       "its directory chain leaves track 18 for track 17 sector 0"},
      {"directory links to itself", d64Offset(18, 1), "\x12\x01", "its directory chain loops back to track 18 sector 1"},
      {"directory links back to the header", d64Offset(18, 1), std::string("\x12\x00", 2),
       "its directory chain loops back to track 18 sector 0"},
      {"directory links to a sector track 18 lacks", d64Offset(18, 1), "\x12\x13",
       "its directory chain reaches a sector that does not exist: track 18 has no sector 19 (0 to 18)"},
      {"header does not link to track 18", d64Offset(18, 0), std::string(1, '\0'),
       "its directory header links to no directory sector"},
      {"header links to another track", d64Offset(18, 0), "\x11\x03",
       "its directory chain leaves track 18 for track 17 sector 3"},
      {"header links to a sector track 18 lacks", d64Offset(18, 0) + 1, "\x13",
       "its directory chain reaches a sector that does not exist: track 18 has no sector 19 (0 to 18)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string image = good;
    image.replace(c.at, c.bytes.size(), c.bytes);
    DiskImage d;
    ASSERT_TRUE(readDiskDirectory(image, d));
    EXPECT_EQ(d.damage, c.damage);
    EXPECT_TRUE(d.entries.empty());
    EXPECT_EQ(d.name, "TEST DISK");
  }
  DiskImage d;
  ASSERT_TRUE(readDiskDirectory(good, d));
  EXPECT_EQ(d.damage, "");
}

// cc1541's own ID "00 2a" leaves a blank, not a shifted one, after the ID's
// first two characters: with its header link damaged as well, the rest of
// track 18 (the BAM, the directory sector) still shows a disk.
TEST_F(D64Test, ADamagedHeaderLinkOnADiskWithCc1541sOwnIdIsADisk) {
  const auto path = *folder / "plain.d64";
  ASSERT_TRUE(makeDisk(path, "plain", "00 2a", {{"one", "PRG", kOne}}));
  const std::string good = asText(readBytes(path));
  ASSERT_EQ(good[d64Offset(18, 0) + 0xA4], ' ');
  struct Case {
    std::string link;
    const char* damage;
  };
  const Case cases[] = {
      {std::string("\0\0", 2), "its directory header links to no directory sector"},
      {std::string("\x11\x01", 2), "its directory chain leaves track 18 for track 17 sector 1"},
      {std::string("\xEA\xEA", 2), "its directory chain leaves track 18 for track 234 sector 234"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.damage);
    std::string image = good;
    image.replace(d64Offset(18, 0), 2, c.link);
    DiskImage d;
    ASSERT_TRUE(readDiskDirectory(image, d));
    EXPECT_EQ(d.damage, c.damage);
    // Either of the other two signs alone is enough: the BAM or the directory sector.
    struct Wipe {
      const char* what;
      size_t at, length;
    };
    const Wipe wipes[] = {{"BAM wiped", d64Offset(18, 0) + 4, 140}, {"directory wiped", d64Offset(18, 1), 256}};
    for (const Wipe& w : wipes) {
      std::string half = image;
      half.replace(w.at, w.length, std::string(w.length, '\0'));
      EXPECT_TRUE(readDiskDirectory(half, d)) << w.what;
    }
  }
}

TEST_F(D64Test, OtherBytesAreNoDiskImage) {
  const std::string good = disk();
  // A file of a D64 size whose track 18 shows no sign of a directory: no
  // header link or marks, no BAM that adds up, no directory entries.
  const size_t track18 = d64Offset(18, 0);
  const size_t track18Bytes = 19 * 256;
  struct Case {
    const char* what;
    std::function<void(std::string&)> change;
  };
  const Case cases[] = {
      {"track 18 wiped", [&](std::string& image) { image.replace(track18, track18Bytes, track18Bytes, '\0'); }},
      {"track 18 of a program's bytes",
       [&](std::string& image) {
         for (size_t k = 0; k < track18Bytes; ++k) image[track18 + k] = static_cast<char>(k * 7 + 3);
       }},
      {"no link, no DOS version, one BAM count off, the directory sector wiped",
       [&](std::string& image) {
         image[track18] = 0;
         image[track18 + 2] = 0;
         image[track18 + 4] = static_cast<char>(image[track18 + 4] + 1);
         image.replace(d64Offset(18, 1), 256, 256, '\0');
       }},
      {"the same with a directory entry of an unknown type",
       [&](std::string& image) {
         image[track18] = 0;
         image[track18 + 2] = 0;
         image[track18 + 4] = static_cast<char>(image[track18 + 4] + 1);
         image[d64Offset(18, 1) + 2] = static_cast<char>(0x87);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string image = good;
    c.change(image);
    DiskImage d;
    EXPECT_FALSE(readDiskDirectory(image, d));
  }
  DiskImage d;
  EXPECT_FALSE(readDiskDirectory(std::string(174848, '\0'), d)) << "zeros of a D64 size";
  EXPECT_FALSE(readDiskDirectory(std::string(174848, '\xEA'), d)) << "a program of a D64 size";
  EXPECT_FALSE(readDiskDirectory(good + std::string(1, '\0'), d)) << "one byte more than a D64";
  EXPECT_FALSE(readDiskDirectory(good.substr(0, good.size() - 1), d)) << "one byte less";
}

// One form for every C64 name MORVA shows: its file list, its messages and
// morva-export's (cc1541 -f HELLO writes the shifted letters $C8 $C5 ...).
TEST(D64Names, PetsciiNamesAsReadableText) {
  struct Case {
    std::string petscii;
    std::string cp437;
    std::string typed;  // UTF-8
  };
  const Case cases[] = {
      {"GAME 1.0", "GAME 1.0", "GAME 1.0"},
      {"\xC8\xC5\xCC\xCC\xCF", "HELLO", "HELLO"},  // shifted letters
      {"\x68\x65\x6C\x6C\x6F", "HELLO", "HELLO"},  // the same letters of $60 to $7F
      {"\xC0\xDB\x40\x5A\xDA", "\xC4\xC5@ZZ", "\xE2\x94\x80\xE2\x94\xBC@ZZ"},  // around the letters
      {"\x5C\x5E\x5F", "\x9C\x18\x1B", "\xC2\xA3\xE2\x86\x91\xE2\x86\x90"},  // pound, up arrow, left arrow
      {"\xA6\xE6\xDE\xFF", "\xB1\xB1\xE3\xE3", "\xE2\x96\x92\xE2\x96\x92\xCF\x80\xCF\x80"},  // checkers, pi
      {std::string("\x05\x0D\x93\x00", 4), "????", "????"},  // colour, return, clear, zero: control codes
      {"A:B/C", "A:B/C", "A:B/C"},
      {"", "", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(diskNameCp437(c.petscii), c.cp437) << c.petscii;
    EXPECT_EQ(diskTypedName(c.petscii), c.typed) << c.petscii;
  }
}

TEST(D64Names, FileStemsOfC64Names) {
  struct Case {
    std::string typed;
    std::string stem;
  };
  const Case cases[] = {
      {"GAME", "GAME"},
      {"MY GAME", "MY_GAME"},
      {"A:B", "A_B"},
      {"A/B", "A_B"},
      {"X?Y", "X_Y"},  // a control code, typed as "?"
      {"../..", ".._.."},
      {"V1.0-B_2", "V1.0-B_2"},
      {"\xC2\xA3\xE2\x96\x92", "\xC2\xA3\xE2\x96\x92"},
      {"", ""},
      {".", ""},
      {"..", ""},
      {"...", "..."},
  };
  for (const Case& c : cases) EXPECT_EQ(diskFileStem(c.typed), c.stem) << c.typed;
}

TEST(D64Names, MatchingAsLoadDoes) {
  struct Case {
    const char* pattern;
    std::string petscii;
    bool matches;
  };
  const Case cases[] = {
      {"game", "GAME", true},
      {"GAME", "GAME", true},
      {"GAME", "\xC7\xC1\xCD\xC5", true},  // the shifted letters, as cc1541 writes upper case
      {"gam", "GAME", false},
      {"gam*", "GAME", true},
      {"*", "GAME", true},
      {"game*", "GAME", true},
      {"games*", "GAME", false},
      {"g*e", "GAME", false},  // only a trailing star is a wildcard
      {"game ", "GAME", false},
      {"1.0", "1.0", true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(diskNameMatches(c.pattern, c.petscii), c.matches) << c.pattern << " against " << c.petscii;
  }
  DiskImage d;
  d.entries = {{"INTRO", 0x82, 17, 0, 1}, {"GAME", 0x82, 17, 1, 1}, {"GAME2", 0x82, 17, 2, 1}};
  EXPECT_EQ(findDiskEntry(d, "game*"), 1);
  EXPECT_EQ(findDiskEntry(d, "game2"), 2);
  EXPECT_EQ(findDiskEntry(d, "outro"), -1);
}

}  // namespace
}  // namespace morva
