/*
 * Builds CRT files in memory, reads them back and compares the fields, list rows, reasons and
 * start vectors with what is written out here. The texts are compared whole, so a change to a
 * message's wording has to be made in these tables as well. Damaged files are made from one good
 * file by cutting, overwriting or lengthening it, which keeps each case to a single fault. The
 * last test reads real sample files instead, and is skipped when they are not there.
 */
#include "core/crt.h"

#include <filesystem>
#include <fstream>
#include <iterator>

#include <gtest/gtest.h>

#include "crt_images.h"

namespace morva {
namespace {

// A 16 KiB chip, an 8 KiB RAM chip and 100 bytes at $A000: the rows show
// each size, a chip type other than ROM, and numbers that line up.
std::string threeChips() {
  // Each chip is given as bank, address, data and then type; a chip without the last is ROM.
  return makeCrt(5, false, false, "OCEAN TEST", {{0, 0x8000, std::string(0x4000, 'a')},
                                                {1, 0x8000, filledBank(0xBB), 1},
                                                {17, 0xA000, std::string(100, 'c')}});
}

TEST(CrtTest, HeaderAndChipsOfAFile) {
  Cartridge cart;
  ASSERT_TRUE(readCartridge(threeChips(), cart));
  EXPECT_EQ(cart.damage, "");
  EXPECT_EQ(cart.hardware, 5);
  EXPECT_FALSE(cart.exrom);
  EXPECT_FALSE(cart.game);
  EXPECT_EQ(cart.name, "OCEAN TEST");
  ASSERT_EQ(cart.chips.size(), 3u);
  EXPECT_EQ(cart.chips[0].data, std::string(0x4000, 'a'));
  EXPECT_EQ(cart.chips[1].type, 1);
  EXPECT_EQ(cart.chips[2].bank, 17);
  EXPECT_EQ(cart.chips[2].address, 0xA000);
  EXPECT_EQ(cart.chips[2].data, std::string(100, 'c'));
  // The length is given because the first byte is 0, which would otherwise end the string at once.
  EXPECT_EQ(chipProgramFile(cart.chips[2]), std::string("\x00\xA0", 2) + std::string(100, 'c'));

  // The ROM chips show no type, and 100 bytes is no whole number of KiB, so it is not shortened.
  const std::vector<std::string> rows = {
      "  Cartridge \"OCEAN TEST\" type 5 (Ocean type 1), 16 KiB game mode",
      "  1  bank 0 at $8000, 16 KiB",
      "  2  bank 1 at $8000, 8 KiB, RAM",
      "  3  bank 17 at $A000, 100 bytes",
  };
  EXPECT_EQ(cartridgeListRows(cart), rows);
}

TEST(CrtTest, TypesAndModesAreNamed) {
  // The cases cover the four pairs of line states, and both sides of the name table's end: 77 is
  // its last number and 78 the first without a name.
  struct Case {
    uint16_t hardware;
    bool exrom, game;
    const char* first;
  } cases[] = {
      {0, false, true, "  Cartridge \"X\" type 0 (Normal cartridge), 8 KiB game mode"},
      {19, false, true, "  Cartridge \"X\" type 19 (Magic Desk, Domark, HES Australia), 8 KiB game mode"},
      {32, true, false, "  Cartridge \"X\" type 32 (EasyFlash), Ultimax mode"},
      {77, true, true, "  Cartridge \"X\" type 77 (Freeze Frame MK2), no ROM at power-on"},
      {78, true, true, "  Cartridge \"X\" type 78 (unknown), no ROM at power-on"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.first);
    Cartridge cart;
    // The two-byte chip is there only to make the file complete; the first row does not depend on
    // it.
    ASSERT_TRUE(readCartridge(makeCrt(c.hardware, c.exrom, c.game, "X", {{0, 0x8000, "ab"}}), cart));
    EXPECT_EQ(cartridgeListRows(cart).front(), c.first);
  }
}

// Every length the file gives is checked against the file itself: a
// damaged file is a CRT with a reason and no chips, never read past its end.
TEST(CrtTest, DamagedFilesGiveTheirReason) {
  // 64 bytes of header, 16 of packet header and 8192 of image: the 8272 bytes that the reasons
  // below quote.
  const std::string good = makeCrt(0, false, true, "GAME", {{0, 0x8000, filledBank(1)}});
  // The packet begins right behind the header; its length field is at chip + 4 and its load
  // address at chip + $0C.
  const size_t chip = 0x40;
  // Works on a copy and replaces as many bytes as it is given, so the file's size and all other
  // bytes stay the same.
  auto with = [&](size_t at, const std::string& bytes) { return std::string(good).replace(at, bytes.size(), bytes); };
  struct Case {
    const char* what;
    std::string bytes;
    // The numbers follow from the good file: its packet needs 16 + 8192 = 8208 bytes, so a length
    // of 4096 is too short, 8192 bytes at $F000 would reach $11000, and a second packet would
    // begin at 8272, which is $2050.
    const char* damage;
  } cases[] = {
      {"header cut short", good.substr(0, 40), "its header is cut short (40 bytes, 64 needed)"},
      {"header length below 64", with(0x10, std::string("\0\0\0\x20", 4)),
       "its header length 32 is not from 64 to the file's 8272 bytes"},
      {"header length past the end", with(0x10, std::string("\0\x01\0\0", 4)),
       "its header length 65536 is not from 64 to the file's 8272 bytes"},
      {"no packet after the header", good.substr(0, chip), "it holds no CHIP packet"},
      {"packet header cut short", good.substr(0, chip + 10), "chip 1 at offset $40 is cut short (10 bytes left)"},
      {"no CHIP signature", with(chip, "CHOP"), "no CHIP packet at offset $40"},
      {"packet shorter than its image", with(chip + 4, std::string("\0\0\x10\0", 4)),
       "chip 1 at offset $40: its packet length 4096 is too short for its 8192-byte image"},
      {"packet past the end", good.substr(0, good.size() - 1),
       "chip 1 at offset $40: its packet of 8208 bytes runs past the file's end"},
      {"image past $FFFF", with(chip + 0x0C, std::string("\xF0\0", 2)),
       "chip 1 at offset $40: its 8192 bytes at $F000 run past $FFFF"},
      {"bytes left after the last packet", good + "xx", "chip 2 at offset $2050 is cut short (2 bytes left)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Cartridge cart;
    // The signature is whole in each case, so the read reports a CRT and the fault shows only in
    // `damage`.
    ASSERT_TRUE(readCartridge(c.bytes, cart));
    EXPECT_EQ(cart.damage, c.damage);
    // Holds also for the file with two bytes too many, whose first packet is good: one bad packet
    // discards the chips before it.
    EXPECT_TRUE(cart.chips.empty());
  }
  Cartridge cart;
  // Only 13 characters, without the blanks that complete the signature.
  EXPECT_FALSE(readCartridge("C64 CARTRIDGE", cart));
  // The signature counts only at the very start; two bytes in front of a good file are enough to
  // refuse it.
  EXPECT_FALSE(readCartridge(std::string("\x00\x80", 2) + good, cart));
}

TEST(CrtTest, AnswersThatChooseNoChip) {
  Cartridge cart;
  ASSERT_TRUE(readCartridge(threeChips(), cart));
  struct Case {
    const char* answer;
    const char* problem;
    // -1 where the answer is refused; otherwise one less than the number typed, so "03" gives 2.
    int index;
  } cases[] = {
      {"1", "", 0},
      {"03", "", 2},
      {"0", "No chip 0 in the cartridge: give a number from 1 to 3", -1},
      {"4", "No chip 4 in the cartridge: give a number from 1 to 3", -1},
      {"x", "No chip x in the cartridge: give a number from 1 to 3", -1},
      {"99999999999", "No chip 99999999999 in the cartridge: give a number from 1 to 3", -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    // Starts at a value no chip has, which shows that a refusal leaves it untouched.
    int index = -1;
    EXPECT_EQ(cartridgeAnswerProblem(cart, c.answer, index), c.problem);
    EXPECT_EQ(index, c.index);
  }
}

TEST(CrtTest, StartVectorsNeedTheMark) {
  struct Case {
    const char* what;
    // The rom without a mark differs from plain ASCII only in its last byte. Its literal is split
    // after \x81 because C and B are hex digits and would be read as part of that escape.
    std::string rom;
    bool found, kernalForm;
  } cases[] = {
      {"the KERNAL's form", cbm80Rom(0x8009, 0x8123, ""), true, true},
      {"plain ASCII", cbm80Rom(0x8009, 0x8123, "", false), true, false},
      {"no mark", std::string("\x09\x80\x23\x81" "CBM81", 9), false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    StartVectors vectors;
    EXPECT_EQ(cbm80Vectors(reinterpret_cast<const uint8_t*>(c.rom.data()), vectors), c.found);
    // Checked for the unmarked rom too, where it must be false.
    EXPECT_EQ(vectors.kernalForm, c.kernalForm);
    // Without a mark the vectors are not filled in, so there is nothing to compare.
    if (c.found) {
      EXPECT_EQ(vectors.cold, 0x8009);
      EXPECT_EQ(vectors.warm, 0x8123);
    }
  }
}

// The sample cartridges beside the sources, when they are there.
TEST(CrtTest, SampleCartridges) {
  const std::filesystem::path folder = std::filesystem::path(MORVA_SOURCE_DIR) / "../shared/formats";
  // One file stands for the whole set: when it is there, a missing other one reads as empty bytes
  // and fails the test at readCartridge.
  if (!std::filesystem::exists(folder / "8kgame.crt")) GTEST_SKIP() << "no sample cartridges in " << folder;
  struct Case {
    const char* file;
    uint16_t hardware;
    bool exrom, game;
    size_t chips;
    const char* firstChip;
  } cases[] = {
      {"8kgame.crt", 0, false, true, 1, "  1  bank 0 at $8000, 8 KiB"},
      {"16kgame.crt", 0, false, false, 1, "  1  bank 0 at $8000, 16 KiB"},
      {"ocean.crt", 5, false, false, 4, "  1  bank 0 at $8000, 8 KiB"},
      {"mmcr-64krom.crt", 38, false, false, 8, "  1  bank 0 at $8000, 8 KiB"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    // Binary mode, so that no platform changes bytes that look like line ends.
    std::ifstream in(folder / c.file, std::ios::binary);
    // The brackets round the first iterator keep the line from being parsed as a function
    // declaration.
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    Cartridge cart;
    ASSERT_TRUE(readCartridge(bytes, cart));
    EXPECT_EQ(cart.damage, "");
    EXPECT_EQ(cart.hardware, c.hardware);
    EXPECT_EQ(cart.exrom, c.exrom);
    EXPECT_EQ(cart.game, c.game);
    // Stops here on a wrong count, so that row 1 and chip 0 below are sure to exist.
    ASSERT_EQ(cart.chips.size(), c.chips);
    // Row 0 describes the cartridge; the first chip's row is row 1.
    EXPECT_EQ(cartridgeListRows(cart)[1], c.firstChip);
    StartVectors vectors;
    // The first chip of each sample sits at $8000, where the mark is looked for; either form of it
    // will do.
    EXPECT_TRUE(cbm80Vectors(reinterpret_cast<const uint8_t*>(cart.chips[0].data.data()), vectors));
  }
}

}  // namespace
}  // namespace morva
