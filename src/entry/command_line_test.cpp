#include "entry/command_line.h"

#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "trace/builtin_labels.h"
#include "console/scripted_backend.h"
#include "screen_readers.h"
#include "trace/labels.h"
#include "trace/spawn_queue.h"
#include "case_names.h"
#include "spawn_queue_reader.h"

namespace morva {
namespace {

struct SwitchCase {
  std::string line;
  int32_t verbosity;
  int32_t startOption;
  int32_t launcherOption;
  int32_t entryOption;
  std::string fileName;
  std::vector<int32_t> entries;   // the queue afterwards
  std::vector<std::string> echo;  // rows before the two closing empty rows
};

std::ostream& operator<<(std::ostream& os, const SwitchCase& c) { return os << '"' << c.line << '"'; }

const std::string kFlags = "Command line flags:";
const std::string kRefused12 = "Entry point \"12\" refused: not an address from $0000 to $FFFF";

const SwitchCase kSwitchCases[] = {
    {"", 0, -1, -3, -2, "", {}, {}},
    {"-V3", 3, -1, -3, -2, "", {}, {kFlags, "  Verbose setting: 3"}},
    {"-v9", 4, -1, -3, -2, "", {}, {kFlags, "  Verbose setting: 4"}},
    {"-v-1", 0, -1, -3, -2, "", {}, {kFlags, "  Verbose setting: 0"}},
    {"+v2.5", 3, -1, -3, -2, "", {}, {kFlags, "  Verbose setting: 3"}},
    {"-v1.4", 1, -1, -3, -2, "", {}, {kFlags, "  Verbose setting: 1"}},
    {"-v", 0, -1, -3, -2, "", {}, {kFlags, "  Verbose setting: 0"}},
    {"-vx2", 0, -1, -3, -2, "", {}, {kFlags, "  Verbose setting: 0"}},
    {"+B$0801", 0, -1, 2049, -2, "", {}, {kFlags, "  BASIC header at $0801"}},
    {"+b", 0, -1, -1, -2, "", {}, {kFlags, "  BASIC header at SA"}},
    {"+b x.prg", 0, -1, -1, -2, "X.PRG", {}, {kFlags, "  BASIC header at SA", "  File: X.PRG"}},
    {"+b4096", 0, -1, 4096, -2, "", {}, {kFlags, "  BASIC header at $1000"}},
    {"+b -b", 0, -1, -2, -2, "", {}, {kFlags, "  BASIC header at SA", "  No BASIC header"}},
    {"-bogus", 0, -1, -2, -2, "", {}, {kFlags, "  No BASIC header"}},
    {"+hello", 0, -1, -3, -2, "", {}, {kFlags, "  Starting Address taken from header"}},
    {"-h$c000", 0, 49152, -3, -2, "", {}, {kFlags, "  Starting Address at $C000"}},
    {"-h2049", 0, 2049, -3, -2, "", {}, {kFlags, "  Starting Address at $0801"}},
    {"-h$801", 0, -59391, -3, -2, "", {}, {kFlags, "  Starting Address at $1801"}},
    {"-hx", 0, 0, -3, -2, "", {}, {kFlags, "  Starting Address at $0000"}},
    {"-h2049 +h", 0, -1, -3, -2, "", {}, {kFlags, "  Starting Address at $0801", "  Starting Address taken from header"}},
    {"x.prg -h", 0, -1, -3, -2, "X.PRG", {}, {kFlags, "  File: X.PRG", "WARNING:  -h switch requires address"}},
    {"-h", 0, -1, -3, -2, "", {}, {kFlags, "WARNING:  -h switch requires address"}},
    {"-h -e", 0, -1, -3, -2, "", {}, {kFlags, "WARNING:  -h switch requires address", "WARNING: -e switch requires address"}},
    {"-e$080D", 0, -1, -3, -3, "", {0x080D}, {kFlags, "  ML Entry point at $080d"}},
    {"-e2061", 0, -1, -3, -3, "", {0x080D}, {kFlags, "  ML Entry point at $080D"}},
    {"-e$1000 -e$c000", 0, -1, -3, -3, "", {0x1000, 0xC000}, {kFlags, "  ML Entry point at $1000", "  ML Entry point at $c000"}},
    {"+e -e$1000", 0, -1, -3, -1, "", {0x1000}, {kFlags, "  ML Entry point at SA", "  ML Entry point at $1000"}},
    {"-e$1000 +e", 0, -1, -3, -1, "", {0x1000}, {kFlags, "  ML Entry point at $1000", "  ML Entry point at SA"}},
    {"-e$12", 0, -1, -3, -2, "", {}, {kFlags, "  ML Entry point at $12", kRefused12}},
    {"-e70000", 0, -1, -3, -2, "", {},
     {kFlags, "  ML Entry point at $1170", "Entry point \"70000\" refused: not an address from $0000 to $FFFF"}},
    {"-e-5 -e$0400", 0, -1, -3, -3, "", {0x0400},
     {kFlags, "  ML Entry point at $FFFB", "Entry point \"-5\" refused: not an address from $0000 to $FFFF",
      "  ML Entry point at $0400"}},
    {"a.prg b.prg", 0, -1, -3, -2, "B.PRG", {}, {kFlags, "  File: A.PRG", "  File: B.PRG"}},
    {"-? x.prg", 0, -1, -3, -2, "X.PRG", {}, {kFlags, "  File: -?", "  File: X.PRG"}},
    {"-? ", 0, -1, -3, -2, "-?", {}, {kFlags, "  File: -?"}},
    {"-x", 0, -1, -3, -2, "-X", {}, {kFlags, "  File: -X"}},
    {"  -b", 0, -1, -2, -2, "", {}, {kFlags, "  No BASIC header"}},
    {"-v2 +b game.prg", 2, -1, -1, -2, "GAME.PRG", {},
     {kFlags, "  Verbose setting: 2", "  BASIC header at SA", "  File: GAME.PRG"}},
};

class CommandLineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ws = std::make_unique<Workspace>();
    ws->console.attach(&backend);
    loadBuiltinLabels(*ws);
  }
  std::string row(int r) const { return drawnRow(ws->console, r); }
  ScriptedBackend backend;
  std::unique_ptr<Workspace> ws;
};

class SwitchTableTest : public CommandLineTest, public ::testing::WithParamInterface<SwitchCase> {};

TEST_P(SwitchTableTest, SetsOptionsAndEchoes) {
  const SwitchCase& c = GetParam();
  ws->console.setMode();
  ws->commandLine = c.line;
  parseCommandLine(*ws);
  EXPECT_EQ(ws->verbosity, c.verbosity);
  EXPECT_EQ(ws->startOption, c.startOption);
  EXPECT_EQ(ws->launcherOption, c.launcherOption);
  EXPECT_EQ(ws->entryOption, c.entryOption);
  EXPECT_EQ(ws->fileName, c.fileName);
  EXPECT_EQ(waitingAddresses(*ws), c.entries);
  EXPECT_EQ(ws->program.entryPoints.size(), c.entries.size());

  std::vector<std::string> rows;
  const int echoed = ws->console.cursorRow() - 3;  // two empty rows close the report
  for (int r = 1; r <= echoed; ++r) rows.push_back(row(r));
  EXPECT_EQ(rows, c.echo);
  EXPECT_EQ(row(echoed + 1), "");
  EXPECT_EQ(row(echoed + 2), "");
  EXPECT_EQ(ws->console.cursorColumn(), 1);
}

// Switches differ in signs that names cannot hold: the case's number comes first.
INSTANTIATE_TEST_SUITE_P(Switches, SwitchTableTest, ::testing::ValuesIn(kSwitchCases),
                         [](const ::testing::TestParamInfo<SwitchCase>& p) {
                           return std::to_string(p.index) + "_" + caseName(p.param.line);
                         });

TEST_F(CommandLineTest, ResetsOptionsLeftFromBefore) {
  ws->console.setMode();
  ws->verbosity = 3;
  ws->startOption = 100;
  ws->launcherOption = 5;
  ws->entryOption = -3;
  ws->fileName = "OLD.PRG";
  ws->typedFileName = "old.prg";
  ws->analyseOption = true;
  ws->commandLine = "";
  parseCommandLine(*ws);
  EXPECT_FALSE(ws->analyseOption);
  EXPECT_EQ(ws->verbosity, 0);
  EXPECT_EQ(ws->startOption, -1);
  EXPECT_EQ(ws->launcherOption, -3);
  EXPECT_EQ(ws->entryOption, -2);
  EXPECT_EQ(ws->fileName, "");
  EXPECT_EQ(ws->typedFileName, "");
}

TEST_F(CommandLineTest, AnalysisSwitchTurnsTheAnalysisOnAndOff) {
  struct Case {
    std::string line;
    bool analyse;
    std::vector<std::string> echo;
  };
  const Case cases[] = {
      {"", false, {}},
      {"+a", true, {kFlags, "  Analysis after the trace"}},
      {"-A", false, {kFlags, "  No analysis after the trace"}},
      {"+a -a", false, {kFlags, "  Analysis after the trace", "  No analysis after the trace"}},
      {"-a +A game.prg", true,
       {kFlags, "  No analysis after the trace", "  Analysis after the trace", "  File: GAME.PRG"}},
  };
  for (const Case& c : cases) {
    ws->console.setMode();
    ws->commandLine = c.line;
    parseCommandLine(*ws);
    EXPECT_EQ(ws->analyseOption, c.analyse) << c.line;
    std::vector<std::string> rows;
    for (int r = 1; r <= static_cast<int>(c.echo.size()); ++r) rows.push_back(row(r));
    EXPECT_EQ(rows, c.echo) << c.line;
  }
}

TEST_F(CommandLineTest, FileNameIsShownUpperCaseButKeptAsTypedForOpening) {
  ws->console.setMode();
  ws->commandLine = "-b Game.Prg";
  parseCommandLine(*ws);
  EXPECT_EQ(ws->fileName, "GAME.PRG");
  EXPECT_EQ(ws->typedFileName, "Game.Prg");
  EXPECT_EQ(row(3), "  File: GAME.PRG");
}

TEST_F(CommandLineTest, EntrySwitchRenamesTheLabelAlreadyThere) {
  ws->console.setMode();
  ws->commandLine = "-e$FFD2 -e$1000 -e$1000";
  parseCommandLine(*ws);
  EXPECT_EQ(waitingAddresses(*ws), (std::vector<int32_t>{0xFFD2, 0x1000, 0x1000}));
  EXPECT_EQ(trimmedName(ws->program.labels.records[static_cast<size_t>(findLabelByAddress(ws->program.labels, 0xFFD2))]),
            "Entry00");
  EXPECT_EQ(trimmedName(ws->program.labels.records[static_cast<size_t>(findLabelByAddress(ws->program.labels, 0x1000))]),
            "Entry02");
  EXPECT_EQ(findLabelByName(ws->program.labels, "kCHROUT"), -1);
}

TEST_F(CommandLineTest, QuestionMarkAloneShowsUsageAndEndsWithStatusZero) {
  ws->commandLine = "-?";  // no screen mode: the text goes to the terminal as it is
  const std::optional<RunStop> stop = parseCommandLine(*ws);
  ASSERT_TRUE(stop.has_value()) << "the program went on";
  EXPECT_EQ(stop->status, kExitOk);
  EXPECT_EQ(stop->message, "");
  const std::vector<std::string> usage = {
      "USAGE",
      "-----",
      "",
      "",
      "MORVA [-vn] [+h|-h[$]nnnn] [+b[[$]nnnnn]|-b] [+e|-e[$]nnnnn] [+a|-a] [filename.ext]",
      "",
      "  -vn     = Verbosity level (n=0,1,2,3,4; 0=default)",
      "",
      "  +h      = Starting address is taken from 2-byte header (default)",
      "  -hnnnnn = No header, set SA to nnnnn (decimal)",
      "  -h$nnnn = No header, set SA to $nnnn (hex)",
      "",
      "  +b      = Assumes that a BASIC loader exists at SA",
      "  +bnnnnn = BASIC loader exists at nnnnn (decimal)",
      "  +b$nnnn = BASIC loader exists at $nnnn (hex)",
      "  -b      = Assume that no BASIC loader exists",
      "",
      "  +e      = ML Entry point is at SA",
      "  -ennnnn = ML Entry point is at nnnnn (decimal)",
      "  -e$nnnn = ML Entry point is at $nnnn (hex)",
      "",
      "  +a      = Analyse after the trace: run it, tables, pointers, gaps",
      "  -a      = No analysis (default)",
      "",
      "  filename.ext = hmmm....  ;)",
      "",
      "",
  };
  std::string expected;
  for (const std::string& line : usage) expected += line + "\n";
  EXPECT_EQ(backend.plainOutput, expected);
  EXPECT_EQ(ws->console.cursorRow(), 29);
  // Every bracket the usage opens it closes again, in order.
  int depth = 0;
  for (char ch : backend.plainOutput) {
    depth += ch == '[' ? 1 : ch == ']' ? -1 : 0;
    ASSERT_GE(depth, 0) << "a ] before its [";
  }
  EXPECT_EQ(depth, 0);
}

struct DecimalCase {
  std::string text;
  int32_t value;
};

TEST(SwitchDecimalValueTest, ReadsLikeVal) {
  const DecimalCase cases[] = {
      {"", 0},          {"2061", 2061},     {"+12", 12},      {"-7", -7},        {"2.5", 3},
      {"2.49", 2},      {"-2.5", -3},       {".6", 1},        {"12abc", 12},     {"abc", 0},
      {"-", 0},         {"007", 7},         {"1e3", 1},       {"99999999999999999999", 1000000000},
      {"-99999999999999999999", -1000000000},
  };
  for (const DecimalCase& c : cases) EXPECT_EQ(switchDecimalValue(c.text), c.value) << c.text;
}

// One reading of a word serves MORVA's options and morva-export's check:
// which switch, how its value is written, the address it gives, and
// whether it is written exactly (what morva-export insists on).
TEST(ReadSwitchTest, KeyFormAddressAndExactness) {
  struct Case {
    const char* word;
    const char* key;
    ValueForm form;
    int32_t address;
    bool exact;
  } cases[] = {
      {"-e$C000", "-e", ValueForm::kHex, 0xC000, true},
      {"-E$c000", "-e", ValueForm::kHex, 0xC000, true},
      {"-e$C0", "-e", ValueForm::kHex, parseHex4("C0"), false},
      {"-e$C0001", "-e", ValueForm::kHex, 0xC000, false},
      {"-h2049", "-h", ValueForm::kDecimal, 2049, true},
      {"-h65536", "-h", ValueForm::kDecimal, 65536, false},
      {"-h2.5", "-h", ValueForm::kDecimal, 3, false},
      {"+b", "+b", ValueForm::kNone, 0, false},
      {"-V3", "-v", ValueForm::kDecimal, 3, true},
      {"+a", "+a", ValueForm::kNone, 0, false},
      {"-x", "", ValueForm::kNone, 0, false},
      {"game.prg", "", ValueForm::kNone, 0, false},
      {"-", "", ValueForm::kNone, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.word);
    const SwitchWord word = readSwitch(c.word);
    EXPECT_EQ(word.key, c.key);
    EXPECT_EQ(word.form, c.form);
    EXPECT_EQ(word.address, c.address);
    EXPECT_EQ(word.exact, c.exact);
  }
}

// The switches made as values are what reading the words a user would
// type gives, field by field.
TEST(ReadSwitchTest, SwitchesAsValuesReadAsTheirWords) {
  const SwitchWord made[] = {entrySwitch(0xC0DE), entrySwitch(0x0000), analysisSwitch(), verbositySwitch(3),
                             fileWord("Game.prg")};
  for (const SwitchWord& word : made) {
    SCOPED_TRACE(word.typed);
    EXPECT_TRUE(word == readSwitch(word.typed));
  }
}

}  // namespace
}  // namespace morva
