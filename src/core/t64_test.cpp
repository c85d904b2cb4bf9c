/*
 * Builds small T64 archives in memory with makeTape and checks what the tape reader makes of them:
 * recognition, directory entries, repaired lengths and refused data. readTapeDirectory has to run
 * before readTapeFile, which takes the offset, length and load address from the DiskEntry filled
 * in there. The expected bytes come from counting, put by withAddress into the form readTapeFile
 * returns.
 */
#include "core/t64.h"

#include <gtest/gtest.h>

#include "core/disk_pick.h"
#include "tape_images.h"

namespace morva {
namespace {

using Bytes = std::vector<uint8_t>;

// Values wrap at 256: counting(300, 1) runs from 1 to 255, then from 0 to 44.
Bytes counting(size_t n, uint8_t from) {
  Bytes b;
  for (size_t i = 0; i < n; ++i) b.push_back(static_cast<uint8_t>(from + i));
  return b;
}

std::string withAddress(uint16_t start, const Bytes& data) {
  // Braces make a string of these two characters; parentheses would take them as a count and a
  // fill character. The low byte comes first, so $0801 becomes 01 08.
  std::string out{static_cast<char>(start & 0xFF), static_cast<char>(start >> 8)};
  return out.append(data.begin(), data.end());
}

TEST(TapeImageTest, KnownBySignatureAndHeader) {
  const std::string tape = makeTape("GAMES", {{"ONE", 0x0801, counting(10, 0)}});
  EXPECT_TRUE(isTapeImage(tape));
  // The 64 zeros lift the 14 characters over the minimum size of 64 bytes, so the answer rests on
  // the signature.
  EXPECT_TRUE(isTapeImage(std::string("C64S tape file").append(64, '\0')));
  EXPECT_FALSE(isTapeImage(tape.substr(0, 63))) << "shorter than its header";
  EXPECT_FALSE(isTapeImage("\x01\x08" + tape)) << "a program";
  EXPECT_TRUE(isTapeImage(std::string("C64S TAPE IMAGE FILE").append(64, '\0')));
  // Long enough and beginning with "C64", this is turned down just because "tape" is absent from
  // its first 32 bytes.
  EXPECT_FALSE(isTapeImage(std::string("C64").append(100, '\xEA'))) << "a program at $3643 beginning with $34";
  DiskImage d;
  ASSERT_TRUE(readDiskDirectory(tape, d)) << "the one reader of images takes tapes too";
  EXPECT_EQ(d.format, ImageFormat::kT64);
  EXPECT_EQ(d.name, "GAMES");
  ASSERT_EQ(d.entries.size(), 1u);
  std::string bytes;
  std::string reason;
  ASSERT_TRUE(readDiskFile(tape, d, d.entries[0], bytes, reason)) << reason;
  EXPECT_EQ(bytes, withAddress(0x0801, counting(10, 0)));
}

// The end address as the directory gives it, against the data the offsets
// leave each file: the offsets win, and the row says so.
TEST(TapeImageTest, WrongEndAddressesAreRepairedFromTheOffsets) {
  // Taken at their word, the end addresses would give $C3C6 - $1000 = 46022 bytes instead of 20,
  // $2010 - $2000 = 16 instead of 40, and $D000 - $C000 = 4096 instead of 50. The last file has no
  // following offset, so the archive's end bounds it.
  const std::string tape = makeTape("T", {
                                             {"RIGHT", 0x0801, counting(300, 1)},
                                             {"CONVERTER", 0x1000, counting(20, 2), 0xC3C6},
                                             {"TOO SHORT", 0x2000, counting(40, 3), 0x2010},
                                             {"PAST THE END", 0xC000, counting(50, 4), 0xD000},
                                         });
  struct Case {
    uint16_t start;
    size_t length;
    const char* note;
  };
  const Case cases[] = {
      {0x0801, 300, ""},
      {0x1000, 20, "end address repaired: was $C3C6"},
      {0x2000, 40, "end address repaired: was $2010"},
      {0xC000, 50, "end address repaired: was $D000"},
  };
  DiskImage d;
  readTapeDirectory(tape, d);
  ASSERT_EQ(d.entries.size(), 4u);
  for (size_t i = 0; i < 4; ++i) {
    SCOPED_TRACE(d.entries[i].name);
    EXPECT_EQ(d.entries[i].loadAddress, cases[i].start);
    EXPECT_EQ(d.entries[i].length, cases[i].length);
    EXPECT_EQ(d.entries[i].note, cases[i].note);
    std::string bytes;
    std::string reason;
    ASSERT_TRUE(readTapeFile(tape, d.entries[i], bytes, reason)) << reason;
    // Each file's data starts from its own value, i + 1, so bytes taken from a neighbour's offset
    // would not match.
    EXPECT_EQ(bytes, withAddress(cases[i].start, counting(cases[i].length, static_cast<uint8_t>(i + 1))));
  }
  const std::vector<std::string> rows = diskListRows(d);
  ASSERT_EQ(rows.size(), 5u);
  EXPECT_EQ(rows[0], "  Tape \"T\"");
  // The second address is that of the last byte: $0801 + 300 - 1 = $092C.
  EXPECT_EQ(rows[1], "  1  \"RIGHT\"             PRG  $0801-$092C");
  EXPECT_EQ(rows[2], "  2  \"CONVERTER\"         PRG  $1000-$1013  end address repaired: was $C3C6");
}

// Slots the header counts wrongly, free slots, other entry and file types.
TEST(TapeImageTest, DirectoryEntriesAsConvertersLeaveThem) {
  const std::vector<TapeFile> files = {
      {"FIRST", 0x0801, counting(5, 0)},
      {"", 0, {}, -1, 0},  // a free slot between two files
      {"SNAPSHOT", 0x0000, counting(5, 0), -1, 3},
      {"NOTES", 0x0000, counting(5, 0), -1, 1, 0x81},
      {"TAPE TYPE 1", 0x1000, counting(5, 0), -1, 1, 0x01},
  };
  struct Case {
    const char* what;
    int room;
    int used;
  };
  // The reader walks the slots up to the first file's data without consulting the header's counts,
  // so all three cases must give the same four entries.
  const Case cases[] = {{"counts right", 5, 4}, {"no used count", 5, 0}, {"room for one only", 1, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DiskImage d;
    readTapeDirectory(makeTape("T", files, c.room, c.used), d);
    ASSERT_EQ(d.entries.size(), 4u);
    const char* const names[] = {"FIRST", "SNAPSHOT", "NOTES", "TAPE TYPE 1"};
    const char* const types[] = {"PRG", "???", "SEQ", "PRG"};
    for (size_t i = 0; i < 4; ++i) {
      EXPECT_EQ(d.entries[i].name, names[i]);
      EXPECT_EQ(diskTypeName(d.entries[i].type), types[i]) << names[i];
    }
  }
}

// A file whose offset points outside its own data: past the archive's end,
// or back into the tape's header and directory (whose bytes are no program).
TEST(TapeImageTest, DataOutsideTheFilesIsRefused) {
  struct Case {
    const char* what;
    size_t at;   // the byte of the offset changed
    char value;
    const char* reason;
  };
  // The entry's offset field starts at 64 + 8. Setting its second byte to $40 turns 96 ($0060)
  // into $4060 = 16480, beyond the 104 bytes of the archive. The other two change the low byte and
  // give 10 and 72, both below the first possible data at 64 + 32 = 96.
  const Case cases[] = {
      {"far past the end", 64 + 8 + 1, '\x40', "its data lies past the end of the tape image (offset 16480 of 104 bytes)"},
      {"into the header", 64 + 8, '\x0A',
       "its data lies inside the tape image's header and directory (offset 10)"},
      {"into its own entry", 64 + 8, '\x48',
       "its data lies inside the tape image's header and directory (offset 72)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string tape = makeTape("T", {{"LOST", 0x0801, counting(8, 0)}});
    tape[c.at] = c.value;
    DiskImage d;
    readTapeDirectory(tape, d);
    ASSERT_EQ(d.entries.size(), 1u);
    std::string bytes;
    std::string reason;
    EXPECT_FALSE(readTapeFile(tape, d.entries[0], bytes, reason));
    EXPECT_EQ(reason, c.reason);
    // readTapeFile clears bytes before its checks, so a refusal leaves nothing from an earlier
    // read.
    EXPECT_EQ(bytes, "");
  }
}

}  // namespace
}  // namespace morva
