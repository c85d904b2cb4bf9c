#include "app/startup.h"

#include <unistd.h>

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
  EXPECT_EQ(ws->endAddress, 0x0812);
  EXPECT_EQ(readClass(*ws, 0x0800), kClassWrong);
  EXPECT_EQ(readClass(*ws, 0x0801), kClassHexDump);
  EXPECT_EQ(readClass(*ws, 0x0812), kClassHexDump);
  EXPECT_EQ(readClass(*ws, 0x0813), kClassWrong);
  EXPECT_EQ(ws->labels.count, 525);
  EXPECT_GE(findLabelByName(ws->labels, "kCHROUT"), 0);
}

TEST_F(StartupTest, RunStateIsResetFirst) {
  put("game.prg", kCodeAt1000);
  ws->lastEntryIndex = 7;
  ws->undoAvailable = 1;
  pushSpawn(*ws, 0x2000, "S");
  ws->memory[0x3000] = 0x55;
  ws->classes[0x3000] = kClassAsm;
  run("+e game.prg");  // stops at the tracer's closing wait
  EXPECT_EQ(ws->lastEntryIndex, 0);
  EXPECT_EQ(ws->undoAvailable, 0);
  EXPECT_EQ(ws->memory[0x3000], 0);
  EXPECT_EQ(ws->classes[0x3000], kClassWrong);
  EXPECT_EQ(findLabelByAddress(ws->labels, 0x2000), -1);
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
  EXPECT_EQ(ws->startAddress, 0x1000);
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
  for (size_t i = 0; i < kHelpLineCount; ++i) {
    const size_t line = text.find("\n  " + helpLineText(kHelpLines[i]) + "\n", at);
    ASSERT_NE(line, std::string::npos) << "the key " << kHelpLines[i].key;
    at = line + 1;
  }
  EXPECT_NE(text.find("\n  j         : jump to an address ($hhhh) or a label\n"), std::string::npos);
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
  const int32_t entry = findLabelByAddress(ws->labels, 0x080D);
  ASSERT_GE(entry, 0);
  EXPECT_EQ(trimmedName(ws->labels.records[static_cast<size_t>(entry)]), "Entry00");
  // The listing was on screen: its last frame shows the entry point's label.
  ASSERT_FALSE(backend.frames.empty());
  std::string lastFrame;
  for (const Cell& cell : backend.frames.back().cells) lastFrame += static_cast<char>(cell.glyph);
  EXPECT_NE(lastFrame.find("Entry00"), std::string::npos);
  EXPECT_NE(lastFrame.find("SYS"), std::string::npos);
}

TEST(JoinArgumentsTest, JoinsWordsWithSingleBlanksWithoutLeadingOnes) {
  char prog[] = "morva", a[] = "  -v2", b[] = "game.prg", c[] = "x ";
  char* argv[] = {prog, a, b, c};
  EXPECT_EQ(joinArguments(4, argv), "-v2 game.prg x ");
  EXPECT_EQ(joinArguments(1, argv), "");
}

}  // namespace
}  // namespace morva
