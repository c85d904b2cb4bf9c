// The C64 test programs of tests/programs/machine/ (sources beside them,
// what each must give in expected.md there), each run from its SYS line on
// a fresh machine with the default budget and keys.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "machine/run.h"

namespace morva {
namespace {

struct Call {
  const char* name;
  uint32_t count;
  bool exact = true;  // else within 10 percent
};

struct ProgramCase {
  const char* program;
  StopReason stop;
  uint16_t stopAddress;
  std::string text;
  std::vector<Call> calls;  // every call made, but those given only roughly may be missing
  std::map<int, std::string> screen;  // the rows that are not blank
  uint64_t maxCycles;
  std::string keys = {};  // typed instead of the default keys when not empty
};

std::vector<uint8_t> readProgram(const std::string& name, int32_t& start, int32_t& end) {
  std::ifstream in(std::string(MORVA_SOURCE_DIR) + "/tests/programs/machine/" + name + ".prg", std::ios::binary);
  const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<uint8_t> memory(0x10000, 0);
  if (bytes.size() < 3) return memory;
  start = bytes[0] | (bytes[1] << 8);
  end = start + static_cast<int32_t>(bytes.size()) - 3;
  std::copy(bytes.begin() + 2, bytes.end(), memory.begin() + start);
  return memory;
}

constexpr uint16_t kSysReturn = 0xE147;

const ProgramCase kCases[] = {
    {"raster_wait", StopReason::kReturnedToBasic, kSysReturn,
     "\x93RASTER WAIT\rFRAMES 50\rLAST LINE 311\rLINE 100, 10 LINES ON: 110\rLINE 250, 10 LINES ON: 260\r",
     {{"kCHROUT", 91}},
     {{0, "RASTER WAIT"}, {1, "FRAMES 50"}, {2, "LAST LINE 311"}, {3, "LINE 100, 10 LINES ON: 110"},
      {4, "LINE 250, 10 LINES ON: 260"}},
     1'200'000},
    {"cia_irq", StopReason::kReturnedToBasic, kSysReturn,
     "\x93" "CIA TIMER IRQ\rTICKS 100\rFRAMES OK\rONE SHOT 1000 STOPPED\r",
     {{"kCHROUT", 57}, {"kIRQEXIT", 100}, {"kIRQENTRY", 100, false}},
     {{0, "CIA TIMER IRQ"}, {1, "TICKS 100"}, {2, "FRAMES OK"}, {3, "ONE SHOT 1000 STOPPED"}},
     1'100'000},
    {"raster_irq", StopReason::kReturnedToBasic, kSysReturn, "\x93RASTER IRQ\rINTERRUPTS 100\rLINES OK\r",
     {{"kCHROUT", 36}, {"kIRQEXIT", 100}, {"kIRQENTRY", 100, false}},
     {{0, "RASTER IRQ"}, {1, "INTERRUPTS 100"}, {2, "LINES OK"}},
     1'100'000},
    {"bank_out", StopReason::kReturnedToBasic, kSysReturn,
     "\x93" "BANK OUT\rA000 RAM 3F80 3F80\rE000 RAM 0780\rD000 RAM 1F80\rRAM CODE 4B\rIO KEPT\rROM SEEN\rPULL-UPS ROM\r",
     {{"kCHROUT", 99}},
     {{0, "BANK OUT"}, {1, "A000 RAM 3F80 3F80"}, {2, "E000 RAM 0780"}, {3, "D000 RAM 1F80"},
      {4, "RAM CODE 4B"}, {5, "IO KEPT"}, {6, "ROM SEEN"}, {7, "PULL-UPS ROM"}},
     100'000},
    {"chrout_text", StopReason::kReturnedToBasic, kSysReturn,
     "THIS LINE IS CLEARED\rCHROUT TEST\rDIGITS 0123456789\r\x1cRED \x1eGREEN \x1f" "BLUE\x9a\rNUMBER 40960\r\rLAST "
     "LINE\r\x13*",
     {{"kCHROUT", 96}, {"kCLRSCR", 1}},
     {{0, "*HROUT TEST"}, {1, "DIGITS 0123456789"}, {2, "RED GREEN BLUE"}, {3, "NUMBER 40960"}, {5, "LAST LINE"}},
     10'000},
    {"wait_key", StopReason::kReturnedToBasic, kSysReturn, "\x93PRESS Y\r0D 20 59 \rGOT Y\r",
     {{"kCHROUT", 25}, {"kGETIN", 0, false}, {"kIRQENTRY", 0, false}, {"kIRQHANDLER", 0, false}},
     {{0, "PRESS Y"}, {1, "0D 20 59"}, {2, "GOT Y"}},
     3'100'000},
    {"wait_key", StopReason::kReturnedToBasic, kSysReturn, "\x93PRESS Y\r41 42 59 \rGOT Y\r",
     {{"kCHROUT", 25}, {"kGETIN", 0, false}, {"kIRQENTRY", 0, false}, {"kIRQHANDLER", 0, false}},
     {{0, "PRESS Y"}, {1, "41 42 59"}, {2, "GOT Y"}},
     3'100'000,
     "aby"},
    {"wait_fire", StopReason::kReturnedToBasic, kSysReturn, "\x93" "FIRE ON PORT 2\r1 2 3 \rFIRE DONE\r",
     {{"kCHROUT", 33}, {"kIRQENTRY", 0, false}, {"kIRQHANDLER", 0, false}},
     {{0, "FIRE ON PORT 2"}, {1, "1 2 3"}, {2, "FIRE DONE"}},
     3'600'000},  // fire half a second after each key: the third at 3.5 s
    // The handler stays in $0314: it is the program, and runs to the budget.
    {"returns_with_irq", StopReason::kBudgetSpent, kSysReturn, "\x93IRQ LEFT RUNNING\r",
     {{"kCHROUT", 18}, {"kIRQEXIT", 1000, false}, {"kIRQHANDLER", 1200, false},
      {"kIRQENTRY", 2200, false}},
     {{0, "IRQ LEFT RUNNING"}, {5, std::string(40, '*')}},
     kDefaultRunCycles},
    {"loop_self", StopReason::kLoopsOnItself, 0x0815, "\x93LOOP SELF\r", {{"kCHROUT", 11}}, {{0, "LOOP SELF"}},
     1'000},
    {"loop_branch", StopReason::kLoopsOnItself, 0x0817, "\x93LOOP BRANCH\r", {{"kCHROUT", 13}},
     {{0, "LOOP BRANCH"}}, 1'000},
    {"main_loop", StopReason::kLoopsOnItself, 0x0825, "\x93MAIN LOOP\r",
     {{"kCHROUT", 11}, {"kIRQHANDLER", 100}, {"kIRQENTRY", 100}},
     {{0, "MAIN LOOP"}, {2, "DONE"}},
     1'700'000},
    {"jam", StopReason::kJammed, 0x0814, "\x93JAM\r", {{"kCHROUT", 5}}, {{0, "JAM"}}, 1'000},
    {"brk", StopReason::kBrk, 0x0814, "\x93" "BRK\r", {{"kCHROUT", 5}, {"kIRQENTRY", 1}, {"kBRKHANDLER", 1}}, {{0, "BRK"}}, 1'000},
    {"brk_vector", StopReason::kReturnedToBasic, kSysReturn, "\x93" "BRK VECTOR\rBRK AT 082E B SET\rSTACK OK\r",
     {{"kCHROUT", 39}, {"kIRQENTRY", 1}},
     {{0, "BRK VECTOR"}, {1, "BRK AT 082E B SET"}, {2, "STACK OK"}},
     10'000},
};

std::string rightTrimmed(std::string row) {
  while (!row.empty() && row.back() == ' ') row.pop_back();
  return row;
}

TEST(C64Programs, EndPrintCallAndShowAsExpected) {
  for (const ProgramCase& c : kCases) {
    SCOPED_TRACE(std::string(c.program) + (c.keys.empty() ? "" : " --keys=" + c.keys));
    int32_t start = 0;
    int32_t end = -1;
    const std::vector<uint8_t> memory = readProgram(c.program, start, end);
    ASSERT_EQ(start, 0x0801);
    RunOptions options;
    if (!c.keys.empty()) options.input = typedInput(c.keys);
    const RunRecord record = runMachine({memory.data(), start, end, {}}, 0x080D, options);

    EXPECT_EQ(stopReasonText(record.stop), stopReasonText(c.stop));
    EXPECT_EQ(record.stopAddress, c.stopAddress) << std::hex << record.stopAddress;
    EXPECT_EQ(record.printed, c.text);
    EXPECT_LE(record.cycles, c.maxCycles);
    EXPECT_EQ(record.unknownRomCalls, 0u);

    std::map<std::string, uint32_t> calls;
    for (const RomCallCount& call : record.romCalls) calls[std::string(call.name)] = call.count;
    for (const Call& expected : c.calls) {
      const auto it = calls.find(expected.name);
      if (expected.exact) {
        ASSERT_NE(it, calls.end()) << expected.name;
        EXPECT_EQ(it->second, expected.count) << expected.name;
      } else if (it != calls.end() && expected.count > 0) {
        EXPECT_NEAR(it->second, expected.count, expected.count / 10.0) << expected.name;
      }
      if (it != calls.end()) calls.erase(it);
    }
    // The final RTS into BASIC, and the KERNAL's interrupts before a program
    // switches them off.
    for (const char* name : {"bSYSRETURN", "kIRQENTRY", "kIRQHANDLER"}) calls.erase(name);
    for (const auto& [name, count] : calls) ADD_FAILURE() << "unexpected call " << name << " " << count;

    ASSERT_EQ(record.screen.size(), 25u);
    for (int row = 0; row < 25; ++row) {
      const auto it = c.screen.find(row);
      EXPECT_EQ(rightTrimmed(record.screen[static_cast<size_t>(row)]), it == c.screen.end() ? "" : it->second)
          << "row " << row;
    }
  }
}

// What the record says of single addresses: code run as loaded, code
// written by the program and then run (under the KERNAL), data read and
// written, and bytes never run.
TEST(C64Programs, RecordWhatRanAndWhatWasWritten) {
  struct Case {
    const char* program;
    uint16_t address;
    uint8_t flags;  // exactly these
  } cases[] = {
      {"bank_out", 0x080D, kSeenExecuted},
      {"bank_out", 0xE100, kSeenExecuted | kSeenWritten | kSeenWrittenBeforeExecuted},
      {"bank_out", 0xA000, kSeenRead | kSeenWritten},
      {"main_loop", 0x0825, kSeenExecuted},
      {"main_loop", 0x0826, 0},
      {"main_loop", 0x0828, kSeenExecuted},
      {"loop_self", 0x0815, kSeenExecuted},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.program) + " " + std::to_string(c.address));
    int32_t start = 0;
    int32_t end = -1;
    const std::vector<uint8_t> memory = readProgram(c.program, start, end);
    const RunRecord record = runMachine({memory.data(), start, end, {}}, 0x080D, RunOptions{});
    EXPECT_EQ(record.seen[c.address], c.flags);
  }
}

}  // namespace
}  // namespace morva
