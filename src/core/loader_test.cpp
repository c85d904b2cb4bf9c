#include "core/loader.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "console/scripted_backend.h"
#include "screen_readers.h"
#include "hang_guard.h"
#include "temp_folder.h"
#include "case_names.h"
#include "crt_images.h"

namespace morva {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

// Header (low, high) followed by `count` bytes 1, 2, 3 ... (mod 256, never 0).
Bytes program(uint8_t low, uint8_t high, size_t count) {
  Bytes b{low, high};
  for (size_t i = 0; i < count; ++i) b.push_back(static_cast<uint8_t>(i % 255 + 1));
  return b;
}

class LoaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ws = std::make_unique<Workspace>();
    ws->console.attach(&backend);
    ws->console.setMode();
    folder = std::make_unique<TempFolder>("loader");
    dir = folder->path();
  }
  void TearDown() override { folder.reset(); }

  std::string put(const std::string& name, const Bytes& bytes) {
    const std::string path = (dir / name).string();
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return path;
  }
  void load(const Bytes& bytes) {
    loadProgramBytes(*ws, std::string(bytes.begin(), bytes.end()));
  }
  void enterDir() { folder->enter(); }
  // Expects openAndLoadProgram to refuse the file with the stop of a file error.
  RunStop openFails(const std::string& typed) {
    ws->typedFileName = typed;
    if (const std::optional<RunStop> stop = openAndLoadProgram(*ws)) return *stop;
    ADD_FAILURE() << "no stop for " << typed;
    return {};
  }
  std::string row(int r) const { return drawnRow(ws->console, r); }

  ScriptedBackend backend;
  std::unique_ptr<Workspace> ws;
  std::unique_ptr<TempFolder> folder;
  fs::path dir;
};

TEST_F(LoaderTest, HeaderGivesStartAndTheDataFollowsIt) {
  load(program(0x01, 0x08, 100));
  EXPECT_EQ(ws->program.startAddress, 0x0801);
  EXPECT_EQ(ws->program.endAddress, 0x0864);
  EXPECT_EQ(readByte(*ws, 0x0801), 1);
  EXPECT_EQ(readByte(*ws, 0x0864), 100);
  EXPECT_EQ(readByte(*ws, 0x0865), 0);
  EXPECT_EQ(readByte(*ws, 0x0800), 0);
  EXPECT_EQ(row(1), "  Starting address: 0801");
  EXPECT_EQ(row(2), "  Reading file (102 bytes)");
  EXPECT_EQ(row(3), "  *");  // $0801 is no multiple of 1024: the star stays
  EXPECT_EQ(ws->console.cursorRow(), 4);
  EXPECT_EQ(ws->console.cursorColumn(), 1);
}

TEST_F(LoaderTest, HighHeaderByteGivesAnAddressAbove32767) {
  load(program(0x00, 0xC0, 4096));
  EXPECT_EQ(ws->program.startAddress, 0xC000);
  EXPECT_EQ(ws->program.endAddress, 0xCFFF);
  EXPECT_EQ(readByte(*ws, 0xCFFF), 4095 % 255 + 1);
}

struct StarCase {
  uint8_t low, high;
  size_t dataBytes;
  int stars;
  bool blanked;
};

class LoaderStarTest : public LoaderTest, public ::testing::WithParamInterface<StarCase> {};

TEST_P(LoaderStarTest, OneStarPerKibibyteBlankedOnlyOnAlignedBlocks) {
  const StarCase c = GetParam();
  load(program(c.low, c.high, c.dataBytes));
  if (c.blanked) {
    EXPECT_EQ(row(3), "");
    // The blanks went over the stars: the cursor stood on the first one.
    EXPECT_EQ(ws->console.cursorRow(), 4);
  } else {
    EXPECT_EQ(row(3), "  " + std::string(static_cast<size_t>(c.stars), '*'));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Stars, LoaderStarTest,
    ::testing::Values(StarCase{0x00, 0xC0, 4096, 4, true},    // $C000-$CFFF: four stars, all blanked
                      StarCase{0x01, 0x08, 16384, 16, false},  // $0801-$4800: k = 15
                      StarCase{0x00, 0x10, 1024, 1, true},     // exactly one KiB at $1000
                      StarCase{0x00, 0x10, 1025, 2, true},     // one byte into the second KiB
                      StarCase{0x08, 0x10, 4096, 4, false},    // $1008: blocks never meet a KiB
                      StarCase{0x01, 0x08, 0, 1, false}),      // empty range: still one star
    [](const ::testing::TestParamInfo<StarCase>& p) {
      const StarCase& c = p.param;
      return "at" + hex4(c.low + 256 * c.high) + "_" + std::to_string(c.dataBytes) + "bytes";
    });

TEST_F(LoaderTest, TwoByteFileGivesAnEmptyRangeAndReadsNoBlock) {
  ws->program.memory.fill(0xEE);
  load({0x00, 0x20});
  EXPECT_EQ(ws->program.startAddress, 0x2000);
  EXPECT_EQ(ws->program.endAddress, 0x1FFF);
  EXPECT_EQ(readByte(*ws, 0x2000), 0xEE);
  EXPECT_EQ(row(3), "  *");
}

TEST_F(LoaderTest, FileShorterThanItsHeaderReadsTheHeaderAsZero) {
  load({0x41});
  EXPECT_EQ(ws->program.startAddress, 0);
  EXPECT_EQ(ws->program.endAddress, -2);
  EXPECT_EQ(row(2), "  Reading file (1 bytes)");
  load({});
  EXPECT_EQ(ws->program.startAddress, 0);
  EXPECT_EQ(ws->program.endAddress, -3);
}

TEST_F(LoaderTest, HeaderlessFileLoadsAtTheGivenStartAndEndsThreeShort) {
  ws->program.memory.fill(0xEE);
  ws->startOption = 2049;
  Bytes data;
  for (int i = 0; i < 500; ++i) data.push_back(static_cast<uint8_t>(i % 200 + 1));
  load(data);
  EXPECT_EQ(ws->program.startAddress, 0x0801);
  EXPECT_EQ(ws->program.endAddress, 0x09F2);
  EXPECT_EQ(readByte(*ws, 0x0801), data[0]);  // no header bytes taken
  EXPECT_EQ(readByte(*ws, 0x09F2), data[497]);
  // The last block still stores the file's last two bytes; past the end
  // of the file the image keeps what it held.
  EXPECT_EQ(readByte(*ws, 0x09F4), data[499]);
  EXPECT_EQ(readByte(*ws, 0x09F5), 0xEE);
  EXPECT_EQ(readByte(*ws, 0x0A00), 0xEE);
  EXPECT_EQ(readByte(*ws, 0x0A01), 0xEE);
  EXPECT_EQ(row(1), "  Starting address: 0801");
  EXPECT_EQ(row(2), "  Reading file (500 bytes)");
}

TEST_F(LoaderTest, ProgramRunningPastFFFFWrapsToZero) {
  load(program(0xF0, 0xFF, 40));
  EXPECT_EQ(ws->program.startAddress, 0xFFF0);
  EXPECT_EQ(ws->program.endAddress, 0xFFF0 + 39);  // not clipped
  EXPECT_EQ(readByte(*ws, 0xFFFF), 16);
  EXPECT_EQ(readByte(*ws, 0x0000), 17);
  EXPECT_EQ(readByte(*ws, 0x0017), 40);
  EXPECT_EQ(readByte(*ws, 0x0018), 0);
}

// A file longer than 64 KiB wraps round onto its own start; its short last
// block must store only the bytes the file has, not clear the ones after.
TEST_F(LoaderTest, ShortLastBlockOfAWrappedFileLeavesTheFirstBytesAlone) {
  const Bytes file = program(0x00, 0x10, 65536 + 5);
  load(file);
  EXPECT_EQ(ws->program.startAddress, 0x1000);
  EXPECT_EQ(ws->program.endAddress, 0x1000 + 65540);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(readByte(*ws, 0x1000 + i), file[2 + 65536 + i]) << i;
  for (int i = 5; i < 16; ++i) EXPECT_EQ(readByte(*ws, 0x1000 + i), file[2 + i]) << i;
}

TEST_F(LoaderTest, OpenLoadsByTypedNameFirstThenUpperCase) {
  put("demo.prg", {0x00, 0x10, 0xAA});
  put("DEMO.PRG", {0x00, 0x20, 0xBB});
  put("ONLY.PRG", {0x00, 0x30, 0xCC});
  enterDir();

  ws->typedFileName = "demo.prg";
  openAndLoadProgram(*ws);
  EXPECT_EQ(ws->program.startAddress, 0x1000);

  ws->typedFileName = "only.prg";
  openAndLoadProgram(*ws);
  EXPECT_EQ(ws->program.startAddress, 0x3000);
  EXPECT_EQ(readByte(*ws, 0x3000), 0xCC);

  // With a folder in front, the folder keeps its case.
  ws->typedFileName = (dir / "Only.prg").string();
  openAndLoadProgram(*ws);
  EXPECT_EQ(ws->program.startAddress, 0x3000);
  EXPECT_FALSE(fs::exists(dir / "only.prg"));
}

TEST_F(LoaderTest, FallsBackToTheUpperCaseNameWhenNoTypedFormIsKept) {
  put("GAME.PRG", {0x00, 0x40});
  enterDir();
  ws->fileName = "GAME.PRG";
  openAndLoadProgram(*ws);
  EXPECT_EQ(ws->program.startAddress, 0x4000);
}

TEST_F(LoaderTest, ReadOnlyFileLoadsAndStaysAsItWas) {
  const std::string path = put("ro.prg", {0x00, 0x50, 1, 2, 3});
  ASSERT_EQ(chmod(path.c_str(), 0444), 0);
  ws->typedFileName = path;
  openAndLoadProgram(*ws);
  EXPECT_EQ(ws->program.startAddress, 0x5000);
  EXPECT_EQ(fs::file_size(path), 5u);
}

TEST_F(LoaderTest, MissingFileStopsWithItsNameAndReasonAndCreatesNothing) {
  enterDir();
  const RunStop stop = openFails("nothere.prg");
  EXPECT_EQ(stop.status, kExitFileError);
  EXPECT_NE(stop.message.find("nothere.prg"), std::string::npos) << stop.message;
  EXPECT_NE(stop.message.find("No such file or directory"), std::string::npos) << stop.message;
  EXPECT_TRUE(fs::is_empty(dir));
}

TEST_F(LoaderTest, UnusableNamesStopWithAFileError) {
  fs::create_directory(dir / "sub");
  ASSERT_EQ(::mkfifo((dir / "fifo.prg").c_str(), 0644), 0);
  struct Case {
    std::string typed;
    std::string reason;
  };
  const Case cases[] = {
      {(dir / "sub").string(), "Is a directory"},
      {(dir / "missing" / "x.prg").string(), "No such file or directory"},
      {"/dev/null", "not a regular file"},
      {(dir / "fifo.prg").string(), "not a regular file"},  // refused at once, not waited on
      {"", "no file name given"},
  };
  for (const Case& c : cases) {
    const HangGuard guard;
    const RunStop stop = openFails(c.typed);
    EXPECT_EQ(stop.status, kExitFileError) << c.typed;
    EXPECT_NE(stop.message.find(c.reason), std::string::npos) << stop.message;
    EXPECT_NE(stop.message.find("\"" + c.typed + "\""), std::string::npos) << stop.message;
  }
  EXPECT_FALSE(fs::exists(dir / "missing"));
}

TEST_F(LoaderTest, FileAboveSixteenMebibytesIsRefused) {
  const std::string big = put("big.prg", {});
  fs::resize_file(big, static_cast<uintmax_t>(kMaxProgramFileSize) + 1);
  const RunStop stop = openFails(big);
  EXPECT_EQ(stop.status, kExitFileError);
  EXPECT_NE(stop.message.find("16777217"), std::string::npos) << stop.message;
  EXPECT_EQ(ws->program.endAddress, 0);  // nothing was loaded

  fs::resize_file(big, static_cast<uintmax_t>(kMaxProgramFileSize));
  ws->typedFileName = big;
  openAndLoadProgram(*ws);
  EXPECT_EQ(ws->program.startAddress, 0);
  EXPECT_EQ(ws->program.endAddress, kMaxProgramFileSize - 3);
}

// A cartridge of three chips: ROML of bank 0 with the CBM80 mark, ROMH of
// bank 0, and bank 1.
class CartridgeLoaderTest : public LoaderTest {
 protected:
  void SetUp() override {
    LoaderTest::SetUp();
    const std::string crt = makeCrt(5, false, false, "THREE", {{0, 0x8000, cbm80Rom(0x8009, 0x8010, "")},
                                                               {0, 0xA000, filledBank(0xA0)},
                                                               {1, 0x8000, std::string(100, '\x81')}});
    path = put("game.crt", Bytes(crt.begin(), crt.end()));
  }
  std::string path;
};

TEST_F(CartridgeLoaderTest, ListsTheChipsAndLoadsTheChosenNumber) {
  for (const char* answer : {"4", "x", "2"}) backend.typeLine(answer);
  ws->typedFileName = path;
  ASSERT_FALSE(openAndLoadProgram(*ws));
  const std::vector<std::string> expected = {
      "  Cartridge \"THREE\" type 5 (Ocean type 1), 16 KiB game mode",
      "  1  bank 0 at $8000, 8 KiB",
      "  2  bank 0 at $A000, 8 KiB",
      "  3  bank 1 at $8000, 100 bytes",
      "",
      "File number: 4",
      "No chip 4 in the cartridge: give a number from 1 to 3",
      "File number: x",
      "No chip x in the cartridge: give a number from 1 to 3",
      "File number: 2",
      "  Starting address: A000",
      "  Reading file (8194 bytes)",
  };
  std::vector<std::string> shown;
  for (int r = 1; r <= static_cast<int>(expected.size()); ++r) shown.push_back(row(r));
  EXPECT_EQ(shown, expected);
  EXPECT_EQ(ws->program.endAddress, 0xBFFF);
  EXPECT_EQ(ws->program.memory[0xBFFF], 0xA0);
  // The run names the chip from now on as IMAGE:N names it, and keeps the cartridge.
  EXPECT_EQ(ws->typedFileName, path + ":2");
  EXPECT_EQ(ws->cartridge.chips.size(), 3u);
}

TEST_F(CartridgeLoaderTest, ImageColonNumberPicksWithoutTheList) {
  ws->typedFileName = path + ":3";
  ASSERT_FALSE(openAndLoadProgram(*ws, false));
  EXPECT_EQ(ws->program.startAddress, 0x8000);
  EXPECT_EQ(ws->program.endAddress, 0x8063);
  EXPECT_EQ(ws->program.memory[0x8063], 0x81);
  EXPECT_EQ(ws->cartridge.hardware, 5);
  EXPECT_EQ(row(1), "  Starting address: 8000");

  std::string bytes;
  std::string problem;
  ASSERT_TRUE(readProgramFile(path + ":1", bytes, problem)) << problem;
  EXPECT_EQ(bytes, std::string("\x00\x80", 2) + cbm80Rom(0x8009, 0x8010, ""));

  std::vector<std::string> names;
  std::vector<std::string> hidden;
  std::string kind;
  ASSERT_TRUE(listDiskPrograms(path, names, hidden, kind));
  EXPECT_EQ(names, (std::vector<std::string>{path + ":1", path + ":2", path + ":3"}));
  EXPECT_EQ(kind, "cartridge");
  std::string stem;
  ASSERT_TRUE(diskProgramStem(path + ":2", stem));
  EXPECT_EQ(stem, "chip-2");

  // A program file of its own leaves no cartridge behind.
  put("game.prg", program(0x00, 0x10, 4));
  ws->typedFileName = (dir / "game.prg").string();
  ASSERT_FALSE(openAndLoadProgram(*ws, false));
  EXPECT_TRUE(ws->cartridge.chips.empty());
}

TEST_F(CartridgeLoaderTest, ChipsThatCannotBeLoadedEndWithAFileError) {
  const std::string damaged = makeCrt(0, false, true, "CUT", {{0, 0x8000, filledBank(1)}});
  const std::string damagedPath = put("cut.crt", Bytes(damaged.begin(), damaged.end() - 1));
  const std::string cut = "a damaged cartridge: chip 1 at offset $40: its packet of 8208 bytes runs past the file's end";
  struct Case {
    std::string typed;
    bool ask;
    std::string message;
  } cases[] = {
      {path + ":4", true, "the cartridge holds no chip \"4\" (its chips are 1 to 3)"},
      {path + ":", true, "the cartridge holds no chip \"\" (its chips are 1 to 3)"},
      {path, false, "a cartridge: name one of its chips as " + path + ":N"},
      {damagedPath, true, cut},
      {damagedPath + ":1", true, cut},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    ws->typedFileName = c.typed;
    const std::optional<RunStop> stop = openAndLoadProgram(*ws, c.ask);
    ASSERT_TRUE(stop);
    EXPECT_EQ(stop->status, kExitFileError);
    const std::string file = c.typed.starts_with(damagedPath) ? damagedPath : path;
    EXPECT_EQ(stop->message, "Cannot load program file \"" + file + "\": " + c.message);
  }
  std::string bytes;
  std::string problem;
  EXPECT_FALSE(readProgramFile(damagedPath + ":1", bytes, problem));
  EXPECT_EQ(problem, "Cannot load program file \"" + damagedPath + "\": " + cut);

  backend.typeLine("");
  ws->typedFileName = path;
  const std::optional<RunStop> stop = openAndLoadProgram(*ws);
  ASSERT_TRUE(stop);
  EXPECT_EQ(stop->message, "No chip chosen from cartridge \"" + path + "\"");
}

TEST(UpperCaseTest, OnlyAsciiLettersChange) {
  EXPECT_EQ(upperCase("game-1.prg"), "GAME-1.PRG");
  EXPECT_EQ(upperCase("\xc3\xa4x"), "\xc3\xa4X");
}

}  // namespace
}  // namespace morva
