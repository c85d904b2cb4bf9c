#include "entry/launcher.h"

#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "console/scripted_backend.h"
#include "screen_readers.h"
#include "entry/entry_points.h"
#include "trace/labels.h"
#include "trace/spawn_queue.h"
#include "case_names.h"
#include "spawn_queue_reader.h"

namespace morva {
namespace {

using Bytes = std::vector<uint8_t>;

constexpr uint8_t kSys = 0x9E;
constexpr uint8_t kPrint = 0x99;

struct BasicLine {
  int number;
  Bytes text;
};

Bytes text(const std::string& s) { return Bytes(s.begin(), s.end()); }
Bytes sysLine(const std::string& after) {
  Bytes b{kSys};
  const Bytes t = text(after);
  b.insert(b.end(), t.begin(), t.end());
  return b;
}

// A tokenised BASIC program as the C64 stores it at `start`, with its end flag.
Bytes basic(int32_t start, const std::vector<BasicLine>& lines) {
  Bytes out;
  for (const BasicLine& line : lines) {
    const int32_t next = start + static_cast<int32_t>(out.size()) + 4 + static_cast<int32_t>(line.text.size()) + 1;
    out.push_back(static_cast<uint8_t>(next & 0xFF));
    out.push_back(static_cast<uint8_t>(next >> 8));
    out.push_back(static_cast<uint8_t>(line.number & 0xFF));
    out.push_back(static_cast<uint8_t>(line.number >> 8));
    out.insert(out.end(), line.text.begin(), line.text.end());
    out.push_back(0);
  }
  out.push_back(0);
  out.push_back(0);
  return out;
}

Bytes withCode(Bytes program) {
  for (uint8_t b : {0xA9, 0x01, 0x8D, 0x20, 0xD0, 0x60}) program.push_back(b);
  return program;
}

class LauncherTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ws = std::make_unique<Workspace>();
    ws->console.attach(&backend);
    ws->console.setMode();
  }
  // Places the bytes as the loader would: loaded range and class 7.
  void place(int32_t start, const Bytes& bytes) {
    ws->program.startAddress = start;
    ws->program.endAddress = start + static_cast<int32_t>(bytes.size()) - 1;
    for (size_t i = 0; i < bytes.size(); ++i) {
      writeByte(*ws, start + static_cast<int32_t>(i), bytes[i]);
      setClass(*ws, start + static_cast<int32_t>(i), kClassHexDump);
    }
  }
  std::string row(int r) const { return drawnRow(ws->console, r); }
  std::vector<std::string> rows() const {
    std::vector<std::string> out;
    for (int r = 1; r < ws->console.cursorRow(); ++r) out.push_back(row(r));
    return out;
  }
  // The rows from "Scanning for SYS entry points..." on.
  std::vector<std::string> sysRows() const {
    std::vector<std::string> all = rows();
    size_t i = 0;
    while (i < all.size() && all[i] != "Scanning for SYS entry points...") ++i;
    return std::vector<std::string>(all.begin() + static_cast<std::ptrdiff_t>(std::min(i + 1, all.size())),
                                    all.end());
  }
  std::string labelAt(int32_t address) const {
    const int32_t i = findLabelByAddress(ws->program.labels, address);
    return i < 0 ? std::string("<none>") : trimmedName(ws->program.labels.records[static_cast<size_t>(i)]);
  }

  ScriptedBackend backend;
  std::unique_ptr<Workspace> ws;
};

TEST_F(LauncherTest, TenSys2061MarksTheLauncherAndFindsOneEntry) {
  place(0x0801, withCode(basic(0x0801, {{10, sysLine("2061")}})));
  ws->launcherOption = -1;
  scanLauncher(*ws);
  for (int32_t a = 0x0801; a <= 0x080C; ++a) EXPECT_EQ(readClass(*ws, a), kClassBasic) << hex4(a);
  EXPECT_EQ(readClass(*ws, 0x080D), kClassHexDump);
  EXPECT_EQ(readClass(*ws, 0x0800), kClassWrong);
  EXPECT_EQ(waitingAddresses(*ws), std::vector<int32_t>{0x080D});
  EXPECT_EQ(labelAt(0x0801), "Launcher");
  EXPECT_EQ(labelAt(0x080D), "Entry00");
  const std::vector<std::string> expected = {
      "",
      "Scanning for end of BASIC launcher...",
      "0801 - 080C: BASIC",
      "080D - 0812: Hex Dump",
      "",
      "Scanning for SYS entry points...",
      "Line 10 ...",
      "  SYS command found at $0805",
      "  Entry point found as $080D (2061)",
  };
  EXPECT_EQ(rows(), expected);
}

TEST_F(LauncherTest, ClassRunsAreRedrawnInPlaceAfterEveryByte) {
  place(0x0801, withCode(basic(0x0801, {{10, sysLine("2061")}})));
  ws->launcherOption = -1;
  backend.keepFrames = true;
  scanLauncher(*ws);
  // The summary stays on rows 3 and 4: no row of an earlier drawing is left over.
  EXPECT_EQ(row(3), "0801 - 080C: BASIC");
  EXPECT_EQ(row(4), "080D - 0812: Hex Dump");
  EXPECT_EQ(row(5), "");
}

struct ScanCase {
  std::string name;
  Bytes program;  // at $0801
  int32_t lastBasicByte;
  std::vector<int32_t> queue;
  std::vector<std::string> sysRows;
};

class LauncherScanTest : public LauncherTest, public ::testing::WithParamInterface<ScanCase> {};

TEST_P(LauncherScanTest, WalksTheLinesForSys) {
  const ScanCase& c = GetParam();
  place(0x0801, c.program);
  ws->launcherOption = -1;
  scanLauncher(*ws);
  for (int32_t a = 0x0801; a <= c.lastBasicByte; ++a) EXPECT_EQ(readClass(*ws, a), kClassBasic) << hex4(a);
  if (c.lastBasicByte < ws->program.endAddress) {
    EXPECT_EQ(readClass(*ws, c.lastBasicByte + 1), kClassHexDump);
  }
  EXPECT_EQ(waitingAddresses(*ws), c.queue);
  EXPECT_EQ(sysRows(), c.sysRows);
}

const std::string kNoSys = "ERROR:  No SYS command found in BASIC segment.";
const std::string kRefusedTail = "\" refused: not an address from $0000 to $FFFF";

INSTANTIATE_TEST_SUITE_P(
    Programs, LauncherScanTest,
    ::testing::Values(
        ScanCase{"SysWithBlank",
                 withCode(basic(0x0801, {{10, sysLine(" 2062")}})),
                 0x080D,
                 {0x080E},
                 {"Line 10 ...", "  SYS command found at $0805", "  Entry point found as $080E (2062)"}},
        ScanCase{"BracketsAndSecondLine",
                 withCode(basic(0x0801, {{10, sysLine("(49152)")}, {20, sysLine("4096")}})),
                 0x0819,
                 {0xC000, 0x1000},
                 {"Line 10 ...", "  SYS command found at $0805", "  Entry point found as $C000 (49152)",
                  "Line 20 ...", "  SYS command found at $0812", "  Entry point found as $1000 (4096)"}},
        ScanCase{"SysWithVariable",
                 withCode(basic(0x0801, {{10, sysLine("A")}})),
                 0x0809,
                 {},
                 {"Line 10 ...", "  SYS command found at $0805", "ERROR:  No SYS address found.  'A' found instead.",
                  kNoSys}},
        ScanCase{"LineNumber158IsNoSys",
                 withCode(basic(0x0801, {{10, {kPrint}}, {158, sysLine("2080")}})),
                 0x0812,
                 {0x0820},
                 {"Line 10 ...", "Line 158 ...", "  SYS command found at $080B", "  Entry point found as $0820 (2080)"}},
        ScanCase{"LineNumber40000",
                 withCode(basic(0x0801, {{40000, sysLine("2061")}})),
                 0x080C,
                 {0x080D},
                 {"Line 40000 ...", "  SYS command found at $0805", "  Entry point found as $080D (2061)"}},
        ScanCase{"NoSysAtAll",
                 withCode(basic(0x0801, {{10, {kPrint}}})),
                 0x0808,
                 {},
                 {"Line 10 ...", kNoSys}},
        ScanCase{"SysAboveFFFFRefused",
                 withCode(basic(0x0801, {{10, sysLine("70000")}})),
                 0x080D,
                 {},
                 {"Line 10 ...", "  SYS command found at $0805", "Entry point \"70000" + kRefusedTail, kNoSys}},
        ScanCase{"LongDigitRun",
                 withCode(basic(0x0801, {{10, sysLine("00000000000002061")}, {20, sysLine("123456789012345678901")}})),
                 0x0834,
                 {0x080D},
                 {"Line 10 ...", "  SYS command found at $0805", "  Entry point found as $080D (00000000000002061)",
                  "Line 20 ...", "  SYS command found at $081C",
                  "Entry point \"123456789012345678901" + kRefusedTail}},
        // BASIC's start is $0801 as after LOAD: the code right after the line.
        ScanCase{"SysExpressionFromBasicStart",
                 withCode(basic(0x0801, {{10, Bytes{kSys, 0xC2, '(', '4', '3', ')', 0xAA, '2', '5', '6', 0xAC, 0xC2,
                                                    '(', '4', '4', ')', 0xAA, '2', '6'}}})),
                 0x081A,
                 {0x081B},
                 {"Line 10 ...", "  SYS command found at $0805",
                  "  Entry point found as $081B (PEEK(43)+256*PEEK(44)+26)"}},
        ScanCase{"SysSumAndThenMore",
                 withCode(basic(0x0801, {{10, Bytes{kSys, '4', '0', '9', '6', ' ', 0xAA, ' ', '2', '5', '6', ':',
                                                    kSys, '(', '1', 0xAC, '3', ')'}}})),
                 0x0819,
                 {0x1100, 0x0003},
                 {"Line 10 ...", "  SYS command found at $0805", "  Entry point found as $1100 (4096 + 256)",
                  "  SYS command found at $0811", "  Entry point found as $0003 ((1*3))"}},
        ScanCase{"FlagRightAtTheStart",
                 withCode(Bytes{0x00}),
                 0x0801,
                 {},
                 {"Line 36097 ...", kNoSys}}),
    NamedBy<&ScanCase::name>());

TEST_F(LauncherTest, EntryPointsFromBeforeDoNotCountAsFound) {
  place(0x0801, withCode(basic(0x0801, {{10, {kPrint}}})));
  ws->launcherOption = -1;
  addEntryPoint(*ws, 0x1000);
  scanLauncher(*ws);
  EXPECT_EQ(waitingAddresses(*ws), std::vector<int32_t>{0x1000});
  EXPECT_EQ(sysRows().back(), kNoSys);
}

TEST_F(LauncherTest, LauncherAddressFromTheSwitch) {
  // Machine code at $0801, the launcher behind it at $0810.
  Bytes program = {0x60};
  program.resize(0x0F, 0xEA);
  const Bytes launcher = basic(0x0810, {{5, sysLine("2049")}});
  program.insert(program.end(), launcher.begin(), launcher.end());
  place(0x0801, program);
  ws->launcherOption = 0x0810;
  scanLauncher(*ws);
  EXPECT_EQ(readClass(*ws, 0x080F), kClassHexDump);
  EXPECT_EQ(readClass(*ws, 0x0810), kClassBasic);
  EXPECT_EQ(readClass(*ws, 0x081B), kClassBasic);
  EXPECT_EQ(labelAt(0x0810), "Launcher");
  EXPECT_EQ(labelAt(0x0801), "Entry00");
  EXPECT_EQ(waitingAddresses(*ws), std::vector<int32_t>{0x0801});
}

struct StopCase {
  std::string name;
  Bytes program;  // at $0801
  int32_t launcherOption;
};

class LauncherStopTest : public LauncherTest, public ::testing::WithParamInterface<StopCase> {};

TEST_P(LauncherStopTest, MissingEndFlagStopsTheProgram) {
  const StopCase& c = GetParam();
  place(0x0801, c.program);
  ws->launcherOption = c.launcherOption;
  const std::string error = "ERROR:  End flag of BASIC launcher not found (00 00 00)";
  const std::optional<RunStop> stop = scanLauncher(*ws);
  ASSERT_TRUE(stop.has_value()) << "the scan went on";
  EXPECT_EQ(stop->status, kExitNoEndFlag);
  EXPECT_EQ(stop->message, error + "\nSTOP");
  // The error, then the same stop notice as Esc during a trace.
  const std::vector<std::string> shown = rows();
  ASSERT_GE(shown.size(), 2u);
  EXPECT_EQ(shown[shown.size() - 2], error);
  EXPECT_EQ(shown.back(), "STOP");
  EXPECT_EQ(waitingSpawns(*ws), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Programs, LauncherStopTest,
    ::testing::Values(
        // The flag's last zero would lie just past the loaded range.
        StopCase{"FlagBeyondTheProgram", Bytes{0x0B, 0x08, 0x0A, 0x00, kSys, '2', '0', '6', '1', 0x00, 0x00}, -1},
        StopCase{"NoZerosAtAll", Bytes{0x0B, 0x08, 0x0A, 0x00, kSys, '2', '0', '6', '1', 0x01, 0x02, 0x03}, -1},
        StopCase{"SwitchAddressBeyondTheProgram", withCode(basic(0x0801, {{10, sysLine("2061")}})), 0x2000}),
    NamedBy<&StopCase::name>());

TEST_F(LauncherTest, SysWalkEndsWhenAllMemoryReadsAsBasic) {
  // A map where every address is BASIC (as a project file or an earlier scan
  // could leave it): the walk over the lines must still come to an end.
  place(0x0801, withCode(basic(0x0801, {{10, {kPrint}}})));
  for (int32_t a = 0; a <= 0xFFFF; ++a) setClass(*ws, a, kClassBasic);
  writeByte(*ws, 0x4000, kSys);
  writeByte(*ws, 0x4001, '7');
  ws->launcherOption = -1;
  scanLauncher(*ws);
  EXPECT_EQ(waitingAddresses(*ws), std::vector<int32_t>{7});
}

// "BASIC Launcher?" is asked at $0801 whatever follows, and at $0800 only
// for the zero BASIC keeps there followed by a line at $0801 (a program
// saved from $0800, as Gridrunner is).
TEST_F(LauncherTest, TheQuestionIsAskedAt0801AndForALineAfterAZeroAt0800) {
  const Bytes line = withCode(basic(0x0801, {{10, sysLine("2062")}}));
  Bytes zeroThenLine{0x00};
  zeroThenLine.insert(zeroThenLine.end(), line.begin(), line.end());
  Bytes oneThenLine = zeroThenLine;
  oneThenLine[0] = 0x01;
  Bytes linkBackwards = zeroThenLine;
  linkBackwards[1] = 0x03;  // $0803: inside its own header
  Bytes linkPastTheEnd = zeroThenLine;
  linkPastTheEnd[2] = 0x09;  // $090B
  const struct {
    const char* what;
    int32_t start;
    Bytes bytes;
    int32_t asked;
  } cases[] = {
      {"at $0801", 0x0801, line, 0x0801},
      {"at $0801, no BASIC", 0x0801, Bytes(20, 0xEA), 0x0801},
      {"a zero, then a line", 0x0800, zeroThenLine, 0x0801},
      {"no zero before the line", 0x0800, oneThenLine, -1},
      {"a link into its own header", 0x0800, linkBackwards, -1},
      {"a link past the end", 0x0800, linkPastTheEnd, -1},
      {"a zero alone", 0x0800, {0x00, 0x0B, 0x08}, -1},
      {"at $1000", 0x1000, line, -1},
  };
  for (const auto& c : cases) {
    place(c.start, c.bytes);
    EXPECT_EQ(launcherQuestionAddress(ws->program), c.asked) << c.what;
  }
}

// The scan of a program saved from $0800 starts at its line at $0801.
TEST_F(LauncherTest, TheLineAfterAZeroAt0800IsScannedFrom0801) {
  Bytes program{0x00};
  const Bytes line = withCode(basic(0x0801, {{10, sysLine("2061")}}));
  program.insert(program.end(), line.begin(), line.end());
  place(0x0800, program);
  ws->launcherOption = launcherQuestionAddress(ws->program);
  ASSERT_FALSE(scanLauncher(*ws).has_value());
  EXPECT_EQ(readClass(*ws, 0x0800), kClassHexDump);
  EXPECT_EQ(readClass(*ws, 0x0801), kClassBasic);
  EXPECT_EQ(readClass(*ws, 0x080C), kClassBasic);
  EXPECT_EQ(labelAt(0x0801), "Launcher");
  EXPECT_EQ(labelAt(0x080D), "Entry00");
}

}  // namespace
}  // namespace morva
