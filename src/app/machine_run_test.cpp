#include "app/machine_run.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "temp_folder.h"

namespace morva {
namespace {

// 10 SYS2066:SYS2070 and 20 SYS2075 at $0801, then RTS after RTS.
const std::string kTwoSysLines = [] {
  const unsigned char bytes[] = {0x01, 0x08, 0x11, 0x08, 0x0A, 0x00, 0x9E, '2', '0', '6', '6', ':', 0x9E, '2', '0',
                                 '7',  '0',  0x00, 0x1B, 0x08, 0x14, 0x00, 0x9E, '2', '0', '7', '5', 0x00, 0x00, 0x00,
                                 0x60, 0x60, 0x60, 0x60, 0x60, 0x60, 0x60, 0x60, 0x60, 0x60, 0x60, 0x60, 0x60, 0x60};
  return std::string(reinterpret_cast<const char*>(bytes), sizeof bytes);
}();

// The runs start at the launcher's first SYS (BASIC runs no other), then
// at each -e address, and at the start address for +e without a launcher.
TEST(MachineRun, EntriesInTheOrderTheRunsTakeThem) {
  TempFolder folder("machine-run");
  const std::string program = (folder.path() / "two.prg").string();
  putFile(program, kTwoSysLines);
  struct Case {
    const char* switches;
    std::vector<uint16_t> entries;
  } cases[] = {
      {"", {0x0812}},
      {"-e$0820 -e$0822", {0x0812, 0x0820, 0x0822}},
      {"-b +e", {0x0801}},
      {"-b -e$0820 +e", {0x0820, 0x0801}},
      {"-b -e$0822 -e$0820", {0x0822, 0x0820}},
      {"-b", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.switches);
    auto ws = std::make_unique<Workspace>();
    const HeadlessStart start = startHeadless(*ws, c.switches, program);
    ASSERT_EQ(start.status, kExitOk) << start.message;
    EXPECT_EQ(runEntries(*ws, start), c.entries);
  }
}

// A file without any program byte has nothing to run, whatever the entry
// points: +e, -e and the analysis all refuse it alike.
TEST(MachineRun, NoEntriesWithoutAProgramByte) {
  TempFolder folder("machine-run");
  const std::string program = (folder.path() / "empty.prg").string();
  for (const std::string& bytes : {std::string(), std::string("\x01"), std::string("\x01\x08")}) {
    putFile(program, bytes);
    for (const char* switches : {"-b +e", "-b -e$0801", "-b -e$C000 +e"}) {
      SCOPED_TRACE(std::to_string(bytes.size()) + " bytes, " + switches);
      auto ws = std::make_unique<Workspace>();
      const HeadlessStart start = startHeadless(*ws, switches, program);
      ASSERT_EQ(start.status, kExitOk) << start.message;
      EXPECT_TRUE(runEntries(*ws, start).empty());
    }
  }
}

TEST(MachineRun, PrintedTextIsReadable) {
  struct Case {
    std::string petscii;
    std::string text;
  } cases[] = {
      {"HELLO, 64!\r", "HELLO, 64!\n"},
      {"\x93\x05" "A\x13", "{$93}{$05}A{$13}"},
      {"\x5c\x5e\x5f\x40\x5b", "\\^_@["},
      {"\xc1\x61\xff", "{$C1}{$61}{$FF}"},
      {"\x0eHELLO \xd7ORLD\x8eOK\xc1", "{$0E}hello World{$8E}OK{$C1}"},
  };
  for (const auto& c : cases) EXPECT_EQ(printedText(c.petscii), c.text) << c.petscii;
}

TEST(MachineRun, ReportLines) {
  RunRecord record;
  record.cycles = 1234;
  record.stopAddress = 0xE147;
  record.stop = StopReason::kReturnedToBasic;
  record.romCalls = {{0xF1CA, "kCHROUT", 3}, {0xFF48, "kIRQENTRY", 1}};
  record.unknownRomCalls = 2;
  record.unknownRomAddresses = {0xE000, 0xBDCD};
  record.notes = {{"LOAD \"GAME\",8: \"file not found\"", 1}};
  record.printed = "HI\r!";
  record.screen.assign(25, std::string(40, ' '));
  record.screen[0] = "HI" + std::string(38, ' ');
  std::string screen;
  for (const std::string& row : record.screen) screen += row + "\n";
  EXPECT_EQ(runReport(record, MachineKind::kC64),
            "run: 1234 cycles, stopped at $E147: returned to BASIC\n"
            "ROM calls: kCHROUT 3, kIRQENTRY 1\n"
            "unknown ROM calls: 2, at $E000 $BDCD\n"
            "LOAD \"GAME\",8: \"file not found\"\n"
            "printed:\nHI\n!\n"
            "screen:\n" +
                screen);
  record.stop = StopReason::kLoopsOnItself;
  record.stopAddress = 0x3469;
  EXPECT_EQ(runReport(record, MachineKind::kRam), "run: 1234 cycles, stopped at $3469: loops on itself\n");
}

// A long run: the notes made again and again once with their count, and
// the end of the printed text after the count of what was left out, in
// the case that held where it begins.
TEST(MachineRun, ReportOfALongRun) {
  RunRecord record;
  record.cycles = 1'000'000'000;
  record.stopAddress = 0x0816;
  addNote(record, "LOAD \"X\",8: $0801-$9C40");
  for (int k = 0; k < 1203; ++k) addNote(record, "LOAD \"X\",8: $0801-$9C40");
  record.printed = "\x0E" "ABC\rDEF";
  record.printedLeftOut = 5000;
  EXPECT_EQ(runReport(record, MachineKind::kC64),
            "run: 1000000000 cycles, stopped at $0816: budget spent\n"
            "ROM calls: none\n"
            "LOAD \"X\",8: $0801-$9C40, 1,204 times\n"
            "printed:\n"
            "(5,005 characters printed before these left out)\n"
            "def\n"
            "screen:\n");
}

TEST(MachineRun, OptionsAndTheirValues) {
  struct Case {
    std::string arg;
    std::string value;
    bool taken;
    std::string reason;
  } cases[] = {
      {"--cycles", "1", true, ""},
      {"--cycles", "1000000000000", true, ""},
      {"--cycles", "1000000000001", false, "--cycles=1000000000001: a number of cycles from 1 to 1000000000000"},
      {"--cycles", "-5", false, "--cycles=-5: a number of cycles from 1 to 1000000000000"},
      {"--machine", "ram", true, ""},
      {"--machine", "C64", false, "unknown machine \"C64\" (c64 or ram)"},
      {"--keys", "hello", true, ""},
      {"--keys", "run{x}", false, "--keys: \"{\" is no key of the C64 (letters, digits, signs, a newline for Return)"},
      {"--keys", "y\x01", false, "--keys: $01 is no key of the C64 (letters, digits, signs, a newline for Return)"},
      {"--keys", "\xC3\xA9", false, "--keys: $C3 is no key of the C64 (letters, digits, signs, a newline for Return)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arg + "=" + c.value);
    EXPECT_EQ(runOptionName(c.arg + "=" + c.value), c.arg);
    RunChoice choice;
    std::string reason;
    EXPECT_EQ(setRunOption(choice, c.arg, c.value, reason), c.taken);
    EXPECT_EQ(reason, c.reason);
    EXPECT_EQ(runChoiceProblem(choice), c.arg + " needs --run or --unpack");
    choice.enabled = true;
    EXPECT_EQ(runChoiceProblem(choice), "");
  }
  EXPECT_EQ(runOptionName("--cyclesx"), "");
  EXPECT_EQ(runOptionName("--run"), "");
  RunChoice keys;
  std::string reason;
  ASSERT_TRUE(setRunOption(keys, "--keys", "aB1\n", reason));
  EXPECT_EQ(keys.options.input.keys, (std::vector<uint8_t>{0x41, 0xC2, '1', 0x0D}));
  EXPECT_FALSE(keys.options.input.repeat);
}

}  // namespace
}  // namespace morva
