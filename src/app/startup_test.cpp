#include "app/startup.h"

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "browse/help.h"
#include "console/scripted_backend.h"
#include "screen_readers.h"
#include "temp_folder.h"
#include "trace/labels.h"
#include "trace/spawn_queue.h"
#include "case_names.h"
#include "disk_images.h"
#include "tape_images.h"
#include "app/headless.h"

namespace morva {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

// 10 SYS2061 at $0801, then LDA #$01 / STA $D020 / RTS at $080D.
const Bytes kLauncherProgram = {0x01, 0x08, 0x0B, 0x08, 0x0A, 0x00, 0x9E, '2', '0', '6', '1', 0x00,
                                0x00, 0x00, 0xA9, 0x01, 0x8D, 0x20, 0xD0, 0x60};
// The launcher program saved to load at $1000 (its SYS then points below it).
const Bytes kLauncherAt1000 = [] {
  Bytes b = kLauncherProgram;
  b[0] = 0x00;
  b[1] = 0x10;
  return b;
}();
// The launcher program saved from $0800: the zero BASIC keeps before its
// program, then the same line at $0801.
const Bytes kLauncherAfterAZeroAt0800 = [] {
  Bytes b = kLauncherProgram;
  b[0] = 0x00;
  b.insert(b.begin() + 2, 0x00);
  return b;
}();
// The code alone at $1000.
const Bytes kCodeAt1000 = {0x00, 0x10, 0xA9, 0x01, 0x8D, 0x20, 0xD0, 0x60};

class StartupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ws = std::make_unique<Workspace>();
    ws->console.attach(&backend);
    folder = std::make_unique<TempFolder>("startup", TempFolder::kEnter);
    dir = folder->path();
  }
  void TearDown() override { folder.reset(); }
  void put(const std::string& name, const Bytes& bytes) {
    std::ofstream out(dir / name, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  // Runs until the program ends or waits for a key that the script does not hold.
  ProgramStopped run(const std::string& commandLine) {
    ws->commandLine = commandLine;
    try {
      status = runMorva(*ws);
    } catch (const ProgramStopped& stop) {
      return stop;
    }
    return ProgramStopped{"returned", status};
  }
  std::vector<std::string> rows() const {
    std::vector<std::string> out;
    for (int r = 1; r <= kRows; ++r) out.push_back(drawnRow(ws->console, r));
    return out;
  }
  std::string row(int r) const { return rows()[static_cast<size_t>(r - 1)]; }
  // The last row with text on it.
  std::string lastRow() const {
    const std::vector<std::string> all = rows();
    for (auto it = all.rbegin(); it != all.rend(); ++it) {
      if (!it->empty()) return *it;
    }
    return std::string();
  }
  bool screenHas(const std::string& text) const {
    for (const std::string& r : rows()) {
      if (r.find(text) != std::string::npos) return true;
    }
    return false;
  }

  ScriptedBackend backend;
  std::unique_ptr<Workspace> ws;
  std::unique_ptr<TempFolder> folder;
  fs::path dir;
  int status = -1;
};

const std::string kOutOfKeys = "scripted keys ran out";

TEST_F(StartupTest, BannerTablesSwitchesAndLoadComeBeforeTheLauncherQuestion) {
  put("game.prg", kLauncherProgram);
  const ProgramStopped stop = run("game.prg");
  ASSERT_EQ(stop.message, kOutOfKeys);
  EXPECT_TRUE(backend.screenMode);
  const std::vector<std::string> expected = {
      "MORVA  C=64 Native Binary (intelligent?) Disassembler",
      "~~~~~",
      "",
      "Follows the machine code of a C64 program file from its entry points",
      "and lets you sort the rest into BASIC, graphics, text and data.",
      "Press Esc in the listing to leave.",
      "",
      "",
      "Initializing...",
      "",
      "Command line flags:",
      "  File: GAME.PRG",
      "",
      "",
      "  Starting address: 0801",
      "  Reading file (20 bytes)",
      "  *",
      "BASIC Launcher?",
  };
  const std::vector<std::string> all = rows();
  EXPECT_EQ(std::vector<std::string>(all.begin(), all.begin() + static_cast<std::ptrdiff_t>(expected.size())),
            expected);
  EXPECT_EQ(ws->fileName, "GAME.PRG");
  EXPECT_EQ(ws->program.endAddress, 0x0812);
  EXPECT_EQ(readClass(*ws, 0x0800), kClassWrong);
  EXPECT_EQ(readClass(*ws, 0x0801), kClassHexDump);
  EXPECT_EQ(readClass(*ws, 0x0812), kClassHexDump);
  EXPECT_EQ(readClass(*ws, 0x0813), kClassWrong);
  EXPECT_EQ(ws->program.labels.count, 525);
  EXPECT_GE(findLabelByName(ws->program.labels, "kCHROUT"), 0);
}

// Going on with an unpacked program starts on it as "-e$XXXX +a" (and the
// verbosity kept) would: the same options, the same rows of flags, the
// same switches for the export's header; a name a command line could not
// hold as one word is not among the flags, and is the program all the same.
TEST_F(StartupTest, StartingOnAnUnpackedProgramTakesItsEntryAndTheAnalysis) {
  struct Case {
    const char* program;
    int verbosity;
    const char* switches;
    std::vector<std::string> flags;
  } cases[] = {
      {"unpacked.prg", 0, "-e$C0DE +a unpacked.prg",
       {"Command line flags:", "  ML Entry point at $c0de", "  Analysis after the trace", "  File: UNPACKED.PRG", "",
        ""}},
      {"my game.prg", 2, "-e$C0DE +a -v2",
       {"Command line flags:", "  ML Entry point at $c0de", "  Analysis after the trace", "  Verbose setting: 2", "",
        ""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.program);
    ws->nextProgram = c.program;
    ws->nextEntry = 0xC0DE;
    ws->verbosity = c.verbosity;
    startOnNextProgram(*ws);
    EXPECT_EQ(ws->commandLine, c.switches);
    EXPECT_EQ(ws->typedFileName, c.program);
    EXPECT_EQ(ws->program.entryPoints, std::vector<uint16_t>{0xC0DE});
    EXPECT_EQ(ws->entryOption, kEntryGiven);
    EXPECT_TRUE(ws->analyseOption);
    EXPECT_EQ(ws->verbosity, c.verbosity);
    const std::vector<std::string> all = rows();
    EXPECT_EQ(std::vector<std::string>(all.begin() + 1, all.begin() + 1 + static_cast<long>(c.flags.size())), c.flags);
  }
}

TEST_F(StartupTest, RunStateIsResetFirst) {
  put("game.prg", kCodeAt1000);
  ws->program.entryPoints = {0x2000, 0x3000};
  ws->undoAvailable = 1;
  pushSpawn(*ws, 0x2000, "S");
  ws->program.memory[0x3000] = 0x55;
  ws->program.classes[0x3000] = kClassAsm;
  run("+e game.prg");  // stops at the tracer's closing wait
  EXPECT_EQ(ws->program.entryPoints, std::vector<uint16_t>{0x1000});
  EXPECT_EQ(ws->undoAvailable, 0);
  EXPECT_EQ(ws->program.memory[0x3000], 0);
  EXPECT_EQ(ws->program.classes[0x3000], kClassWrong);
  EXPECT_EQ(findLabelByAddress(ws->program.labels, 0x2000), -1);
}

struct PathCase {
  std::string name;
  std::string commandLine;
  Bytes file;
  std::vector<std::string> keys;
  std::string waitsAt;  // the last row when the keys have run out
  bool scanned;         // the launcher scan ran
};

class StartupPathTest : public StartupTest, public ::testing::WithParamInterface<PathCase> {};

TEST_P(StartupPathTest, ChoosesHowEntryPointsAreFound) {
  const PathCase& c = GetParam();
  put("game.prg", c.file);
  for (const std::string& k : c.keys) backend.key(k);
  const ProgramStopped stop = run(c.commandLine);
  EXPECT_EQ(stop.message, kOutOfKeys);
  EXPECT_EQ(lastRow(), c.waitsAt);
  EXPECT_EQ(screenHas("Scanning for end of BASIC launcher..."), c.scanned);
}

INSTANTIATE_TEST_SUITE_P(
    Paths, StartupPathTest,
    ::testing::Values(
        PathCase{"AskedAt0801", "game.prg", kLauncherProgram, {}, "BASIC Launcher?", false},
        PathCase{"NoLauncherSwitch", "-b game.prg", kLauncherProgram, {}, "Entry point at SA?", false},
        PathCase{"AnswerNo", "game.prg", kLauncherProgram, {"n"}, "Entry point at SA?", false},
        PathCase{"NotAskedAt1000", "game.prg", kCodeAt1000, {}, "Entry point at SA?", false},
        PathCase{"LauncherSwitchAt1000", "+b game.prg", kLauncherAt1000, {}, "Press any key...", true},
        PathCase{"AnswerYesThenTrace", "game.prg", kLauncherProgram, {"y"}, "Press any key...", true},
        PathCase{"EntrySwitchSkipsTheEntryQuestion", "-e$1000 game.prg", kCodeAt1000, {}, "Press any key...", false},
        PathCase{"AskedAt0800ForTheLineAt0801", "game.prg", kLauncherAfterAZeroAt0800, {}, "BASIC Launcher?", false},
        PathCase{"AnswerYesAt0800", "game.prg", kLauncherAfterAZeroAt0800, {"y"}, "Press any key...", true},
        PathCase{"NotAskedAt0800WithoutALine", "game.prg", Bytes{0x00, 0x08, 0x00, 0xEA, 0xEA, 0xEA, 0xEA, 0x60}, {},
                 "Entry point at SA?", false},
        PathCase{"HeaderlessAt0801IsAsked", "-h2049 game.prg", Bytes(500, 0xEA), {}, "BASIC Launcher?", false}),
    NamedBy<&PathCase::name>());

TEST_F(StartupTest, LauncherWithoutEndFlagStopsBeforeTracing) {
  put("game.prg", {0x00, 0x10, 0x01, 0x02, 0x03});
  const ProgramStopped stop = run("+b game.prg");
  EXPECT_EQ(stop.status, kExitNoEndFlag);
  EXPECT_EQ(stop.message, "ERROR:  End flag of BASIC launcher not found (00 00 00)\nSTOP");
  EXPECT_FALSE(screenHas("Bytes"));
}

TEST_F(StartupTest, AsksForTheFileNameAndFindsTheUpperCaseFile) {
  put("GAME.PRG", kCodeAt1000);
  backend.typeLine("game.prg");
  run("-v1");  // stops at "Entry point at SA?"
  EXPECT_EQ(ws->fileName, "GAME.PRG");
  EXPECT_EQ(ws->program.startAddress, 0x1000);
  EXPECT_TRUE(screenHas("Filename: game.prg"));
  EXPECT_EQ(lastRow(), "Entry point at SA?");
}

TEST_F(StartupTest, MissingFileStopsAndCreatesNothing) {
  backend.typeLine("nothere.prg");
  const ProgramStopped stop = run("");
  EXPECT_EQ(stop.status, kExitFileError);
  EXPECT_NE(stop.message.find("nothere.prg"), std::string::npos) << stop.message;
  EXPECT_TRUE(fs::is_empty(dir));

  const ProgramStopped empty = [&] {
    backend.typeLine("");
    return run("");
  }();
  EXPECT_EQ(empty.status, kExitFileError);
}

TEST_F(StartupTest, VerbosityTwoWaitsAndClearsTheScreenBeforeTracing) {
  put("game.prg", kCodeAt1000);
  ProgramStopped stop = run("-v2 +e game.prg");
  EXPECT_EQ(stop.message, kOutOfKeys);
  EXPECT_EQ(lastRow(), "Press any key...");
  EXPECT_TRUE(screenHas("  ML Entry point at SA"));

  // One key: the screen is cleared and the trace runs up to its own closing wait.
  ws = std::make_unique<Workspace>();
  ws->console.attach(&backend);
  backend.key(" ");
  stop = run("-v2 +e game.prg");
  EXPECT_EQ(stop.message, kOutOfKeys);
  EXPECT_FALSE(screenHas("Initializing..."));
  EXPECT_EQ(readClass(*ws, 0x1000), kClassAsm);
}

TEST_F(StartupTest, AnalysisSwitchReportsAfterTheTraceAndWaits) {
  put("game.prg", kCodeAt1000);
  backend.key(" ");  // closes the trace's summary
  const ProgramStopped stop = run("+a +e game.prg");
  EXPECT_EQ(stop.message, kOutOfKeys);
  EXPECT_EQ(lastRow(), "Press any key...");
  EXPECT_TRUE(screenHas("Bytes discovered: $0006 (0005 max)"));
  EXPECT_TRUE(screenHas("run: 32 cycles, stopped at $E147: returned to BASIC"));
  EXPECT_TRUE(screenHas("gaps: 0 code bytes from 0 gaps"));

  // Without it the same key leads from the summary into the listing.
  ws = std::make_unique<Workspace>();
  ws->console.attach(&backend);
  backend.key(" ");
  run("-a +e game.prg");
  EXPECT_FALSE(screenHas("gaps: 0 code bytes from 0 gaps"));
  EXPECT_TRUE(screenHas("1000: Entry00         lda#$01"));
}

TEST_F(StartupTest, VerbosityOneGoesStraightToTheTrace) {
  put("game.prg", kCodeAt1000);
  run("-v1 +e game.prg");
  EXPECT_TRUE(screenHas("Initializing..."));  // not cleared
  EXPECT_EQ(readClass(*ws, 0x1000), kClassAsm);
}

TEST_F(StartupTest, UsageAloneLeavesTheScreenAndEndsWithStatusZero) {
  const ProgramStopped stop = run("-?");
  EXPECT_EQ(stop.status, kExitOk);
  EXPECT_EQ(stop.message, "");
  EXPECT_FALSE(backend.screenMode);
  EXPECT_EQ(backend.plainOutput.find("MORVA  C=64 Native Binary (intelligent?) Disassembler\n~~~~~\n"), 0u);
  EXPECT_NE(backend.plainOutput.find("Initializing...\n\nUSAGE\n-----\n"), std::string::npos);
  EXPECT_NE(backend.plainOutput.find("  filename.ext = hmmm....  ;)\n\n\n"), std::string::npos);
}

TEST_F(StartupTest, HelpAloneShowsTheUsageAndTheKeysOfTheListing) {
  const ProgramStopped stop = run("--help");
  EXPECT_EQ(stop.status, kExitOk);
  EXPECT_EQ(stop.message, "");
  EXPECT_FALSE(backend.screenMode);
  const std::string& text = backend.plainOutput;
  EXPECT_EQ(text.find("MORVA  C=64 Native Binary (intelligent?) Disassembler\n"), 0u);
  const size_t usage = text.find("Initializing...\n\nUSAGE\n-----\n");
  const size_t keys = text.find("\nKEYS OF THE LISTING\n");
  ASSERT_NE(usage, std::string::npos) << text;
  ASSERT_NE(keys, std::string::npos) << text;
  EXPECT_LT(text.find("  filename.ext = hmmm....  ;)\n"), keys);
  // Every key of the browser's help page, in its order.
  size_t at = keys;
  for (const BrowserKey& key : browserKeys()) {
    const size_t line = text.find("\n  " + helpLineText(key) + "\n", at);
    ASSERT_NE(line, std::string::npos) << "the key " << key.name;
    at = line + 1;
  }
  EXPECT_NE(text.find("\n  j         : jump to an address ($hhhh or hhhh) or a label; a label name wins\n"),
            std::string::npos);
}

TEST_F(StartupTest, HelpWithAnythingElseIsNotTheHelp) {
  const ProgramStopped stop = run("--help x.prg");
  EXPECT_TRUE(backend.screenMode);
  EXPECT_EQ(backend.plainOutput.find("KEYS OF THE LISTING"), std::string::npos);
  EXPECT_EQ(stop.status, kExitFileError);
}

TEST_F(StartupTest, UsageWithATrailingBlankIsAFileName) {
  const ProgramStopped stop = run("-? ");
  EXPECT_TRUE(backend.screenMode);
  EXPECT_EQ(stop.status, kExitFileError);
  EXPECT_NE(stop.message.find("\"-?\""), std::string::npos) << stop.message;
}

TEST_F(StartupTest, WholeRunEndsWithStatusZeroFromTheListing) {
  put("game.prg", kLauncherProgram);
  backend.keys({"y", " ", kKeyEsc});  // launcher: yes; trace summary; leave the listing
  const ProgramStopped stop = run("game.prg");
  EXPECT_EQ(stop.message, "returned");
  EXPECT_EQ(status, kExitOk);
  EXPECT_EQ(backend.keysLeft(), 0u);
  EXPECT_EQ(readClass(*ws, 0x0801), kClassBasic);
  EXPECT_EQ(readClass(*ws, 0x080C), kClassBasic);
  EXPECT_EQ(readClass(*ws, 0x080D), kClassAsm);
  EXPECT_EQ(readClass(*ws, 0x0812), kClassAsm);
  const int32_t entry = findLabelByAddress(ws->program.labels, 0x080D);
  ASSERT_GE(entry, 0);
  EXPECT_EQ(trimmedName(ws->program.labels.records[static_cast<size_t>(entry)]), "Entry00");
  // The listing was on screen: its last frame shows the entry point's label.
  ASSERT_FALSE(backend.frames.empty());
  std::string lastFrame;
  for (const Cell& cell : backend.frames.back().cells) lastFrame += static_cast<char>(cell.glyph);
  EXPECT_NE(lastFrame.find("Entry00"), std::string::npos);
  EXPECT_NE(lastFrame.find("SYS"), std::string::npos);
}

// A disk written by cc1541: two programs and a sequential file between them.
class DiskStartupTest : public StartupTest {
 protected:
  void SetUp() override {
    StartupTest::SetUp();
    if (!haveCc1541()) GTEST_SKIP() << "cc1541 is not installed";
    ASSERT_TRUE(makeDisk(dir / "disk.d64", "test disk", "ab",
                         {{"one", "PRG", kCodeAt1000}, {"notes", "SEQ", {'h', 'i'}}, {"game", "PRG", kLauncherProgram}}));
  }
  // The rows from the first one equal to `first` on, as many as `expected`.
  std::vector<std::string> rowsFrom(const std::string& first, size_t count) const {
    const std::vector<std::string> all = rows();
    auto it = std::find(all.begin(), all.end(), first);
    if (it == all.end()) return {};
    const size_t left = static_cast<size_t>(all.end() - it);
    return std::vector<std::string>(it, it + static_cast<std::ptrdiff_t>(std::min(count, left)));
  }
  // Sends a sector link of the file `index` (0 based) to track and sector.
  void damageFirstSector(int index, uint8_t track, uint8_t sector) {
    std::vector<uint8_t> image = readBytes(dir / "disk.d64");
    const size_t entry = d64Offset(18, 1) + static_cast<size_t>(index) * 32;
    const size_t first = d64Offset(image[entry + 3], image[entry + 4]);
    image[first] = track;
    image[first + 1] = sector;
    writeBytes(dir / "disk.d64", image);
  }
};

TEST_F(DiskStartupTest, ListsTheDiskAfterTheEchoAndLoadsTheChosenNumber) {
  backend.typeLine("3");
  const ProgramStopped stop = run("disk.d64");
  EXPECT_EQ(stop.message, kOutOfKeys);
  const std::vector<std::string> expected = {
      "  File: DISK.D64",
      "",
      "",
      "  Disk \"TEST DISK\" AB",
      "  1  \"ONE\"               PRG  1 blocks",
      "  2  \"NOTES\"             SEQ  1 blocks",
      "  3  \"GAME\"              PRG  1 blocks",
      "",
      "File number: 3",
      "  Starting address: 0801",
      "  Reading file (20 bytes)",
      "  *",
      "BASIC Launcher?",
  };
  EXPECT_EQ(rowsFrom("  File: DISK.D64", expected.size()), expected);
  EXPECT_EQ(ws->program.endAddress, 0x0812);
  EXPECT_EQ(readClass(*ws, 0x0812), kClassHexDump);
  EXPECT_EQ(ws->program.memory[0x0805], 0x9E);  // the SYS token of the launcher
  EXPECT_EQ(ws->typedFileName, "disk.d64:GAME");
}

// A D81 lists as a D64 does; a T64 lists its files with their addresses and
// says where it set an end address right, again when the file loads.
TEST_F(DiskStartupTest, D81AndT64ListAndLoadLikeADisk) {
  ASSERT_TRUE(
      makeDisk(dir / "big.d81", "big disk", "cd", {{"one", "PRG", kCodeAt1000}, {"game", "PRG", kLauncherProgram}}));
  Bytes launcher(kLauncherProgram.begin() + 2, kLauncherProgram.end());
  put("tape.t64", [&] {
    const std::string tape = makeTape("MY TAPE", {{"ONE", 0x1000, Bytes(kCodeAt1000.begin() + 2, kCodeAt1000.end())},
                                                  {"GAME", 0x0801, launcher, 0xC3C6}});
    return Bytes(tape.begin(), tape.end());
  }());
  struct Case {
    const char* file;
    std::vector<std::string> rows;  // from the disk's row on
  };
  const Case cases[] = {
      {"big.d81",
       {"  Disk \"BIG DISK\" CD", "  1  \"ONE\"               PRG  1 blocks",
        "  2  \"GAME\"              PRG  1 blocks", "", "File number: 2", "  Starting address: 0801"}},
      {"tape.t64",
       {"  Tape \"MY TAPE\"", "  1  \"ONE\"               PRG  $1000-$1005",
        "  2  \"GAME\"              PRG  $0801-$0812  end address repaired: was $C3C6", "", "File number: 2",
        "  end address repaired: was $C3C6", "  Starting address: 0801"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    ws = std::make_unique<Workspace>();
    ws->console.attach(&backend);
    backend.typeLine("2");
    const ProgramStopped stop = run(c.file);
    EXPECT_EQ(stop.message, kOutOfKeys);
    EXPECT_EQ(rowsFrom(c.rows.front(), c.rows.size()), c.rows);
    EXPECT_EQ(ws->program.endAddress, 0x0812);
    EXPECT_EQ(ws->program.memory[0x0805], 0x9E);  // the SYS token of the launcher
    EXPECT_EQ(ws->typedFileName, std::string(c.file) + ":GAME");
  }
}

TEST_F(DiskStartupTest, RefusesAnswersThatAreNoPrgFileAndAsksAgain) {
  for (const char* answer : {"2", "4", "0", "x", "1"}) backend.typeLine(answer);
  run("+e disk.d64");
  const std::vector<std::string> expected = {
      "File number: 2",
      "File 2 is a SEQ file, not a PRG file",
      "File number: 4",
      "No file 4 on the disk: give a number from 1 to 3",
      "File number: 0",
      "No file 0 on the disk: give a number from 1 to 3",
      "File number: x",
      "No file x on the disk: give a number from 1 to 3",
      "File number: 1",
      "  Starting address: 1000",
      "  Reading file (8 bytes)",
  };
  EXPECT_EQ(rowsFrom("File number: 2", expected.size()), expected);
  EXPECT_EQ(ws->program.startAddress, 0x1000);
}

TEST_F(DiskStartupTest, AnEmptyAnswerOrEscEndsWithAFileError) {
  for (const std::string& answer : {std::string(), std::string(kKeyEsc)}) {
    SCOPED_TRACE(answer.empty() ? "Enter" : "Esc");
    ws = std::make_unique<Workspace>();
    ws->console.attach(&backend);
    if (answer.empty()) {
      backend.typeLine("");
    } else {
      backend.key(answer);
    }
    const ProgramStopped stop = run("disk.d64");
    EXPECT_EQ(stop.status, kExitFileError);
    EXPECT_EQ(stop.message, "No file chosen from disk image \"disk.d64\"");
  }
}

TEST_F(DiskStartupTest, ImageColonNamePicksWithoutTheList) {
  struct Case {
    std::string commandLine;
    std::string typed;  // at "Filename: "
    int32_t start;
  };
  const Case cases[] = {
      {"disk.d64:game", "", 0x0801},
      {"disk.d64:GAME", "", 0x0801},
      {"disk.d64:g*", "", 0x0801},
      {"disk.d64:*", "", 0x1000},  // the first file that matches
      {"-v1", "disk.d64:one", 0x1000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.commandLine);
    SCOPED_TRACE(c.typed);
    ws = std::make_unique<Workspace>();
    ws->console.attach(&backend);
    if (!c.typed.empty()) backend.typeLine(c.typed);
    const ProgramStopped stop = run(c.commandLine);
    EXPECT_EQ(stop.message, kOutOfKeys);
    EXPECT_FALSE(screenHas("File number:"));
    EXPECT_FALSE(screenHas("  Disk \""));
    EXPECT_EQ(ws->program.startAddress, c.start);
  }
}

// Names a disk tool writes that no file system or drive would: a colon, an
// empty name, shifted letters (cc1541 -f HELLO).  The list shows each as
// readable text, and IMAGE:NAME takes each as the list shows it.
TEST_F(DiskStartupTest, EveryListedNameCanBeTypedAfterTheColon) {
  const Bytes at2000 = {0x00, 0x20, 0x60};
  const Bytes at3000 = {0x00, 0x30, 0x60};
  ASSERT_TRUE(makeDisk(dir / "names.d64", "NAMES", "ab",
                       {{"a:b", "PRG", kCodeAt1000}, {"", "PRG", at2000}, {"HELLO", "PRG", at3000}}));
  backend.typeLine("3");
  run("names.d64");
  const std::vector<std::string> expected = {
      "  Disk \"NAMES\" AB",
      "  1  \"A:B\"               PRG  1 blocks",
      "  2  \"\"                  PRG  1 blocks",
      "  3  \"HELLO\"             PRG  1 blocks",
  };
  EXPECT_EQ(rowsFrom("  Disk \"NAMES\" AB", expected.size()), expected);
  EXPECT_EQ(ws->program.startAddress, 0x3000);

  struct Case {
    std::string commandLine;
    int32_t start;
  };
  const Case cases[] = {
      {"names.d64:a:b", 0x1000}, {"names.d64:A:*", 0x1000}, {"names.d64:", 0x2000}, {"names.d64:hello", 0x3000}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.commandLine);
    ws = std::make_unique<Workspace>();
    ws->console.attach(&backend);
    const ProgramStopped stop = run(c.commandLine);
    EXPECT_EQ(stop.message, kOutOfKeys);
    EXPECT_FALSE(screenHas("File number:"));
    EXPECT_EQ(ws->program.startAddress, c.start);
  }
}

TEST_F(DiskStartupTest, FilesThatCannotBeLoadedEndWithAFileErrorNamingThem) {
  struct Case {
    std::string commandLine;
    std::string message;
  };
  const Case cases[] = {
      {"disk.d64:notes", "Cannot load \"NOTES\" from disk image \"disk.d64\": it is a SEQ file, not a PRG file"},
      {"disk.d64:zork", "Cannot load program file \"disk.d64\": the disk image holds no file \"zork\""},
      {"game.prg:x",
       "Cannot load program file \"game.prg:x\": no such file, and game.prg is no D64, D71, D81, T64 or CRT image"},
      // Names as typed are UTF-8; the message, like the screen, is code page 437.
      {"d\xC3\xA9sk.d64:zork", "Cannot load program file \"d\x82sk.d64\": the disk image holds no file \"zork\""},
      {"d\xC3\xA9sk.d64:notes",
       "Cannot load \"NOTES\" from disk image \"d\x82sk.d64\": it is a SEQ file, not a PRG file"},
  };
  put("game.prg", kCodeAt1000);
  std::filesystem::copy_file(dir / "disk.d64", dir / "d\xC3\xA9sk.d64");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.commandLine);
    ws = std::make_unique<Workspace>();
    ws->console.attach(&backend);
    const ProgramStopped stop = run(c.commandLine);
    EXPECT_EQ(stop.status, kExitFileError);
    EXPECT_EQ(stop.message, c.message);
  }
}

TEST_F(DiskStartupTest, DamagedChainEndsWithAFileErrorByNumberAndByName) {
  damageFirstSector(2, 36, 0);
  const std::string message =
      "Cannot load \"GAME\" from disk image \"disk.d64\": its sector chain reaches a sector that does not "
      "exist: track 36 lies outside the image (tracks 1 to 35)";
  backend.typeLine("3");
  ProgramStopped stop = run("disk.d64");
  EXPECT_EQ(stop.status, kExitFileError);
  EXPECT_EQ(stop.message, message);
  ws = std::make_unique<Workspace>();
  ws->console.attach(&backend);
  stop = run("disk.d64:game");
  EXPECT_EQ(stop.status, kExitFileError);
  EXPECT_EQ(stop.message, message);
}

// A disk whose directory chain is damaged is still a disk: never loaded as
// one program of 174,848 bytes, whether named alone, by IMAGE:NAME or
// without a terminal.
TEST_F(DiskStartupTest, DamagedDirectoryEndsWithAFileErrorNamingTheDisk) {
  std::vector<uint8_t> image = readBytes(dir / "disk.d64");
  image[d64Offset(18, 1)] = 18;
  image[d64Offset(18, 1) + 1] = 1;  // the directory's only sector links to itself
  writeBytes(dir / "disk.d64", image);
  const std::string message =
      "Cannot load program file \"disk.d64\": its directory chain loops back to track 18 sector 1";
  for (const char* name : {"disk.d64", "disk.d64:game"}) {
    SCOPED_TRACE(name);
    ws = std::make_unique<Workspace>();
    ws->console.attach(&backend);
    const ProgramStopped stop = run(name);
    EXPECT_EQ(stop.status, kExitFileError);
    EXPECT_EQ(stop.message, message);
    EXPECT_FALSE(screenHas("Reading file"));
    const HeadlessStart start = startHeadless(*ws, "+e", name);
    EXPECT_EQ(start.status, kExitFileError);
    EXPECT_EQ(start.message, message);
  }
}

// cc1541's own ID "00 2a" puts a blank where a formatted header has a
// shifted one; with the header's link gone too, the disk is still a disk.
TEST_F(DiskStartupTest, ADamagedHeaderLinkIsADiskWithoutTheMarksOfAFormattedHeader) {
  ASSERT_TRUE(makeDisk(dir / "plain.d64", "plain", "00 2a", {{"game", "PRG", kLauncherProgram}}));
  std::vector<uint8_t> image = readBytes(dir / "plain.d64");
  image[d64Offset(18, 0)] = 0;
  image[d64Offset(18, 0) + 1] = 0;
  writeBytes(dir / "plain.d64", image);
  const ProgramStopped stop = run("plain.d64");
  EXPECT_EQ(stop.status, kExitFileError);
  EXPECT_EQ(stop.message, "Cannot load program file \"plain.d64\": its directory header links to no directory sector");
  EXPECT_FALSE(screenHas("Reading file"));
}

TEST_F(DiskStartupTest, ARealFileOfTheWholeNameIsAProgramFile) {
  put("disk.d64:game", kCodeAt1000);
  run("disk.d64:game");
  EXPECT_EQ(ws->program.startAddress, 0x1000);
  EXPECT_TRUE(screenHas("  Reading file (8 bytes)"));
}

TEST_F(DiskStartupTest, AFileOfADiskSizeWhoseDirectoryDoesNotReadIsAProgramFile) {
  Bytes bytes(174848, 0xEA);
  bytes[0] = 0x00;
  bytes[1] = 0x10;
  put("big.d64", bytes);
  const ProgramStopped stop = run("big.d64");
  EXPECT_EQ(stop.message, kOutOfKeys);
  EXPECT_FALSE(screenHas("File number:"));
  EXPECT_TRUE(screenHas("  Reading file (174848 bytes)"));
  EXPECT_EQ(ws->program.startAddress, 0x1000);
  EXPECT_EQ(ws->program.endAddress, 0x1000 + 174848 - 3);
}

TEST_F(DiskStartupTest, WithoutATerminalADiskImageAloneIsRefused) {
  const HeadlessStart start = startHeadless(*ws, "+e", "disk.d64");
  EXPECT_EQ(start.status, kExitFileError);
  EXPECT_EQ(start.message, "Cannot load program file \"disk.d64\": a disk image: name one of its files as disk.d64:NAME");
  const HeadlessStart named = startHeadless(*ws, "+e", "disk.d64:one");
  EXPECT_EQ(named.status, kExitOk);
  EXPECT_EQ(readClass(*ws, 0x1000), kClassAsm);
}

// File names typed at "Filename: " are the user's text: the program, the
// project, its comments and an export are the files of exactly the typed
// UTF-8 name, while the screen shows code page 437 ("?" where it has none).
TEST_F(StartupTest, TypedFileNamesKeepTheirUtf8) {
  const struct {
    std::string name;
    std::string shown;
  } cases[] = {
      {"d\xC3\xA9mo", "d\x82mo"},              // é is in code page 437
      {"caf\xC3\xA9", "caf\x82"},
      {"pr\xC3\xB8j", "pr?j"},                 // ø is not
      {"\xE2\x82\xAC \xE2\x96\x88", "? \xDB"},  // euro sign, full block
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shown);
    ws = std::make_unique<Workspace>();
    ws->console.attach(&backend);
    backend.frames.clear();
    put(c.name + ".prg", kLauncherProgram);
    backend.typeLine(c.name + ".prg");
    backend.keys({"y", " "});  // launcher: yes; trace summary
    backend.key("f");
    backend.key("s");
    backend.typeLine(c.name);
    backend.key("f");
    backend.key("l");
    backend.typeLine(c.name);
    backend.keys({"f", "a", "t"});
    backend.typeLine(c.name);
    backend.key(kKeyEsc);
    EXPECT_EQ(run("").message, "returned");
    EXPECT_EQ(backend.keysLeft(), 0u);
    EXPECT_EQ(ws->typedFileName, c.name + ".prg");
    // Every prompt showed the name in code page 437 as it was typed.
    int shown = 0;
    for (const Frame& frame : backend.frames) {
      for (int r = 1; r <= kRows; ++r) {
        const std::string text = pageRow(frame.cells, r);
        if (text.find("Filename: " + c.shown + ".prg") != std::string::npos) shown |= 1;
        if (text.find("Filename: " + c.shown) != std::string::npos && r == 48) shown |= 2;
      }
    }
    EXPECT_EQ(shown, 3);
    for (const char* extension : {".mrv", ".mrc", ".txt"}) {
      EXPECT_TRUE(fs::is_regular_file(dir / (c.name + extension))) << extension;
    }
  }
  // Four files for each name, nothing under another name.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 4 * 4);

  // A message names the file as the screen shows it.
  ws = std::make_unique<Workspace>();
  ws->console.attach(&backend);
  backend.typeLine("n\xC3\xB8ne.prg");
  const ProgramStopped stop = run("");
  EXPECT_EQ(stop.message, "Cannot load program file \"n?ne.prg\": No such file or directory");
}

TEST(JoinArgumentsTest, JoinsWordsWithSingleBlanksWithoutLeadingOnes) {
  char prog[] = "morva", a[] = "  -v2", b[] = "game.prg", c[] = "x ";
  char* argv[] = {prog, a, b, c};
  EXPECT_EQ(joinArguments(4, argv), "-v2 game.prg x ");
  EXPECT_EQ(joinArguments(1, argv), "");
}

}  // namespace
}  // namespace morva
