#include "machine/basic_interpreter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "machine/run.h"

namespace morva {
namespace {

constexpr uint16_t kReady = 0xA474;
constexpr uint16_t kSysReturn = 0xE147;

// BASIC V2's text: the keywords these programs use as tokens, the rest as
// itself.
std::vector<uint8_t> tokenised(const std::string& text) {
  const std::pair<const char*, uint8_t> keywords[] = {
      {"PRINT", 0x99}, {"POKE", 0x97}, {"PEEK", 0xC2}, {"GOTO", 0x89}, {"SYS", 0x9E}, {"REM", 0x8F},
      {"END", 0x80},   {"RUN", 0x8A},  {"+", 0xAA},    {"-", 0xAB},    {"*", 0xAC},    {"/", 0xAD},
  };
  std::vector<uint8_t> out;
  for (size_t k = 0; k < text.size();) {
    const auto* keyword = std::find_if(std::begin(keywords), std::end(keywords),
                                       [&](const auto& w) { return text.compare(k, std::strlen(w.first), w.first) == 0; });
    if (keyword != std::end(keywords)) {
      out.push_back(keyword->second);
      k += std::strlen(keyword->first);
    } else {
      out.push_back(static_cast<uint8_t>(text[k++]));
    }
  }
  return out;
}

// A BASIC program at $0801 from lines "NUMBER TEXT", then `after` right
// behind its end.
void placeBasic(std::vector<uint8_t>& memory, const std::vector<std::string>& lines, const std::vector<uint8_t>& after) {
  uint16_t at = 0x0801;
  for (const std::string& line : lines) {
    const size_t blank = line.find(' ');
    const int number = std::stoi(line.substr(0, blank));
    const std::vector<uint8_t> text = tokenised(line.substr(blank + 1));
    const auto next = static_cast<uint16_t>(at + 4 + text.size() + 1);
    const uint8_t header[] = {static_cast<uint8_t>(next), static_cast<uint8_t>(next >> 8), static_cast<uint8_t>(number),
                              static_cast<uint8_t>(number >> 8)};
    std::copy(std::begin(header), std::end(header), memory.begin() + at);
    std::copy(text.begin(), text.end(), memory.begin() + at + 4);
    memory[next - 1] = 0;
    at = next;
  }
  memory[at] = memory[at + 1] = 0;
  std::copy(after.begin(), after.end(), memory.begin() + at + 2);
}

struct Chunk {
  uint16_t address;
  std::vector<uint8_t> bytes;
};

struct BasicCase {
  const char* name;
  std::vector<std::string> lines;
  std::vector<uint8_t> after;  // behind the BASIC program
  std::vector<Chunk> code;     // the run starts at the first chunk
  std::vector<std::pair<uint16_t, uint8_t>> memory;  // what RAM holds at the end
  std::vector<std::string> calls;                    // routines carried out
  std::vector<std::string> notes = {};
};

// A packer's way into its unpacked program: the text pointer to the start
// and CLR, then NEWSTT.
const std::vector<uint8_t> kRunAsPackersDo = {0x20, 0x59, 0xA6, 0x4C, 0xAE, 0xA7};  // jsr $a659 / jmp $a7ae
// lda #2 / sta $c201 / rts
const std::vector<uint8_t> kMarkAndReturn = {0xA9, 0x02, 0x8D, 0x01, 0xC2, 0x60};

uint32_t callCount(const RunRecord& record, std::string_view name) {
  for (const RomCallCount& call : record.romCalls) {
    if (call.name == name) return call.count;
  }
  return 0;
}

TEST(BasicInterpreter, FollowsTheLinesToTheirSys) {
  const BasicCase cases[] = {
      {"NEWSTT after CLR runs the lines; after SYS's return BASIC goes on to the end",
       {"10 POKE 49664,1:SYS 49200:POKE 49666,3"},
       {},
       {{0xC000, kRunAsPackersDo}, {0xC030, kMarkAndReturn}},
       {{0xC200, 1}, {0xC201, 2}, {0xC202, 3}},
       {"bRUNCLR", "bNEWSTT", "bSYSRETURN", "bREADY"}},
      {"RUN, and SYS to the code right behind the line",
       {"10 SYSPEEK(43)+256*PEEK(44)+26"},
       {0xA9, 0x03, 0x8D, 0x00, 0xC2, 0x60},  // $081B: lda #3 / sta $c200 / rts
       {{0xC000, {0x4C, 0x71, 0xA8}}},        // jmp $a871
       {{0xC200, 3}},
       {"bRUN"}},
      {"GOTO, REM and DATA passed over, other statements skipped with a note",
       {"10 GOTO 30", "20 POKE 49664,9", "30 REM :POKE 49664,9", "40 PRINT \"A:B\":POKE 49665,5", "50 END",
        "60 POKE 49664,9"},
       {},
       {{0xC000, kRunAsPackersDo}},
       {{0xC200, 0}, {0xC201, 5}},
       {},
       {"BASIC line 40: PRINT skipped"}},
      {"LINKPRG sets the links anew before the run",
       {"10 REM", "20 SYS 49200"},
       {},
       {{0xC000, {0xA9, 0xFF, 0x8D, 0x01, 0x08, 0x20, 0x33, 0xA5, 0x20, 0x59, 0xA6, 0x4C, 0xAE, 0xA7}},
        {0xC030, kMarkAndReturn}},  // lda #$ff / sta $0801 (a broken link) / jsr $a533 / ...
       {{0x0801, 0x07}, {0x0802, 0x08}, {0xC201, 2}, {0x22, 0x13}, {0x23, 0x08}},
       {"bLINKPRG"}},
      {"GOTO entered with the text pointer at a line number",
       {"10 POKE 49664,9", "20 SYS 49200"},
       {},
       // $7A/$7B = $C0F0, where "20" stands / jmp $a8a0
       {{0xC000, {0xA9, 0xF0, 0x85, 0x7A, 0xA9, 0xC0, 0x85, 0x7B, 0x4C, 0xA0, 0xA8}},
        {0xC030, kMarkAndReturn},
        {0xC0F0, {'2', '0', 0}}},
       {{0xC200, 0}, {0xC201, 2}},
       {"bGOTO"}},
      {"RUN with a line number, as a statement",
       {"10 RUN 30", "20 POKE 49664,9", "30 SYS 49200"},
       {},
       {{0xC000, kRunAsPackersDo}, {0xC030, kMarkAndReturn}},
       {{0xC200, 0}, {0xC201, 2}},
       {}},
      {"A SYS without an address ends the program as BASIC does",
       {"10 SYS", "20 POKE 49664,9"},
       {},
       {{0xC000, kRunAsPackersDo}},
       {{0xC200, 0}},
       {},
       {"BASIC line 10: ?SYNTAX ERROR"}},
      {"A GOTO to no line",
       {"10 GOTO 99"},
       {},
       {{0xC000, kRunAsPackersDo}},
       {},
       {},
       {"BASIC line 10: ?UNDEF'D STATEMENT ERROR"}},
  };
  for (const BasicCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<uint8_t> memory(0x10000, 0);
    placeBasic(memory, c.lines, c.after);
    for (const Chunk& chunk : c.code) std::copy(chunk.bytes.begin(), chunk.bytes.end(), memory.begin() + chunk.address);
    const RunRecord record = runMachine({memory.data(), 0x0801, 0xC0FF, {}}, c.code.front().address, RunOptions{});
    EXPECT_EQ(record.stop, StopReason::kReturnedToBasic);
    EXPECT_EQ(record.stopAddress, kReady) << std::hex << record.stopAddress;
    for (const auto& [address, value] : c.memory) EXPECT_EQ(record.memory[address], value) << std::hex << address;
    for (const std::string& name : c.calls) EXPECT_GE(callCount(record, name), 1u) << name;
    if (std::count(c.calls.begin(), c.calls.end(), "bNEWSTT") != 0) {
      EXPECT_EQ(callCount(record, "bNEWSTT"), 1u) << "once a program, however many turns it takes";
    }
    EXPECT_EQ(noteLines(record), c.notes);
  }
}

// SYS typed in direct mode returns there, also when the program used
// BASIC's line number cell for itself: BASIC's text pointer is still in
// the input buffer.
TEST(BasicInterpreter, SysTypedReturnsToDirectMode) {
  std::vector<uint8_t> memory(0x10000, 0);
  const uint8_t code[] = {0xA9, 0x00, 0x85, 0x3A, 0x60};  // lda #0 / sta $3a / rts
  std::copy(std::begin(code), std::end(code), memory.begin() + 0xC000);
  const RunRecord record = runMachine({memory.data(), 0xC000, 0xC004, {}}, 0xC000, RunOptions{});
  EXPECT_EQ(record.stop, StopReason::kReturnedToBasic);
  EXPECT_EQ(record.stopAddress, kSysReturn);
  EXPECT_TRUE(record.notes.empty());
}

// A loop in BASIC goes on, turn after turn, until the budget is spent,
// the interrupts taken between its statements.
TEST(BasicInterpreter, LoopsRunUntilTheBudget) {
  std::vector<uint8_t> memory(0x10000, 0);
  placeBasic(memory, {"10 POKE 49664,PEEK(49664)+1:GOTO 10"}, {});
  std::copy(kRunAsPackersDo.begin(), kRunAsPackersDo.end(), memory.begin() + 0xC000);
  RunOptions options;
  options.cycles = 200'000;
  const RunRecord record = runMachine({memory.data(), 0x0801, 0xC0FF, {}}, 0xC000, options);
  EXPECT_EQ(record.stop, StopReason::kBudgetSpent);
  EXPECT_EQ(record.stopAddress, 0xA7AE);
  EXPECT_LE(record.cycles, options.cycles + kBasicStatementCycles);
  // Two statements a turn of the loop; the KERNAL's interrupts take a little.
  const uint64_t turns = options.cycles / (2 * kBasicStatementCycles);
  EXPECT_LE(record.memory[0xC200], turns);
  EXPECT_GE(record.memory[0xC200], turns - 5);
  EXPECT_EQ(callCount(record, "bNEWSTT"), 1u);
  EXPECT_GE(callCount(record, "kIRQENTRY"), 10u);
}

// A handler left in $0314 is the program: the run goes on through its
// interrupts, and it may start the main part after a while.
TEST(BasicInterpreter, InterruptHandlersKeepTheProgramAlive) {
  // $C000: sei / $0314 = $C020 / cli / rts
  const std::vector<uint8_t> install = {0x78, 0xA9, 0x20, 0x8D, 0x14, 0x03, 0xA9, 0xC0, 0x8D, 0x15, 0x03, 0x58, 0x60};
  // $C020: counts the KERNAL's timer interrupts in $C100; after 64 (more
  // than a second) puts $EA31 back, resets the stack and starts the main
  // part at $C050, which marks $C101 and enters BASIC's READY.
  const std::vector<uint8_t> countThenMain = {
      0xEE, 0x00, 0xC1, 0xAD, 0x00, 0xC1, 0xC9, 0x40, 0xB0, 0x03, 0x4C, 0x31, 0xEA,  // inc / lda / cmp #64 / bcs / jmp $ea31
      0xA9, 0x31, 0x8D, 0x14, 0x03, 0xA9, 0xEA, 0x8D, 0x15, 0x03,                    // $0314 = $EA31
      0xAD, 0x0D, 0xDC, 0xA2, 0xFF, 0x9A, 0x58, 0x4C, 0x50, 0xC0,                    // lda $dc0d / ldx #$ff / txs / cli / jmp $c050
  };
  const std::vector<uint8_t> main = {0xA9, 0x4D, 0x8D, 0x01, 0xC1, 0x4C, 0x74, 0xA4};  // lda #$4d / sta $c101 / jmp $a474
  // $C020: after 10 interrupts $EA31 goes back in; each goes on to $EA31.
  const std::vector<uint8_t> countThenRestore = {
      0xEE, 0x00, 0xC1, 0xAD, 0x00, 0xC1, 0xC9, 0x0A, 0x90, 0x0A,  // inc / lda / cmp #10 / bcc $c034
      0xA9, 0x31, 0x8D, 0x14, 0x03, 0xA9, 0xEA, 0x8D, 0x15, 0x03,  // $0314 = $EA31
      0x4C, 0x31, 0xEA,                                            // $C034 jmp $ea31
  };
  struct Case {
    const char* name;
    std::vector<uint8_t> handler;
    uint16_t stopAddress;
    uint8_t counted;  // the interrupts the handler saw
    uint8_t mainMark;
    uint64_t fewestCycles;
    uint64_t mostCycles;
  };
  const Case cases[] = {
      {"64 interrupts, then the main part", countThenMain, kReady, 64, 0x4D, 64 * 16421, 66 * 16421},
      // The KERNAL's vectors back: BASIC idles a second and the run ends.
      {"10 interrupts, then the KERNAL's", countThenRestore, kSysReturn, 10, 0, 10 * 16421 + 985'248,
       12 * 16421 + 985'248},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<uint8_t> memory(0x10000, 0);
    std::copy(install.begin(), install.end(), memory.begin() + 0xC000);
    std::copy(c.handler.begin(), c.handler.end(), memory.begin() + 0xC020);
    std::copy(main.begin(), main.end(), memory.begin() + 0xC050);
    const RunRecord record = runMachine({memory.data(), 0xC000, 0xC0FF, {}}, 0xC000, RunOptions{});
    EXPECT_EQ(record.stop, StopReason::kReturnedToBasic);
    EXPECT_EQ(record.stopAddress, c.stopAddress) << std::hex << record.stopAddress;
    EXPECT_EQ(record.memory[0xC101], c.mainMark);
    EXPECT_GE(record.cycles, c.fewestCycles);
    EXPECT_LE(record.cycles, c.mostCycles);
    EXPECT_EQ(record.memory[0xC100], c.counted);
  }
}

}  // namespace
}  // namespace morva
