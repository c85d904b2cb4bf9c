#include "analyse/unpack.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "case_names.h"
#include "core/crt.h"
#include "crt_images.h"

namespace morva {
namespace {

// One step of a hand-made run: bytes written (first to last, all `value`),
// or an instruction start at `first`.
struct Step {
  bool write;
  uint32_t first;
  uint32_t last;
  uint8_t value;
};
Step w(uint32_t first, uint32_t last, uint8_t value = 0xEA) { return {true, first, last, value}; }
Step x(uint32_t pc) { return {false, pc, pc, 0}; }

struct UnpackCase {
  const char* name;
  std::vector<Step> steps;
  int32_t entry;  // -1: not unpacked
  uint16_t first;
  uint16_t last;
  uint8_t firstByte;  // the unpacked program's first byte
};

// Plays the steps as the run loop would: written bytes get their flag,
// and an instruction start outside the watcher's region, or at an address
// flagged as it asks, is shown to it.
UnpackWatcher play(const std::vector<Step>& steps) {
  std::vector<uint8_t> ram(0x10000, 0);
  std::vector<uint8_t> seen(0x10000, 0);
  UnpackWatcher watcher;
  watcher.from = 0;
  watcher.to = 0;
  const Cpu cpu;
  uint64_t clock = 0;
  for (const Step& step : steps) {
    clock += 100;
    if (step.write) {
      for (uint32_t a = step.first; a <= step.last; ++a) {
        ram[a] = step.value;
        seen[a] |= kSeenWritten;
      }
    } else if (step.first < watcher.from || step.first >= watcher.to || (seen[step.first] & watcher.alsoFlagged) != 0) {
      EXPECT_FALSE(watcher.enter(static_cast<uint16_t>(step.first), WatchView{cpu, clock, ram.data(), seen.data()}));
    }
  }
  return watcher;
}

const UnpackCase kCases[] = {
    {"nothing_written", {x(0x080D), x(0x0810), x(0x0900)}, -1, 0, 0, 0},
    {"written_but_never_run", {x(0x080D), w(0x2000, 0x3FFF), x(0x0810)}, -1, 0, 0, 0},
    {"routine_copied_and_run", {x(0x080D), w(0xC000, 0xC03F), x(0xC000), x(0x0812)}, -1, 0, 0, 0},
    {"255_bytes_are_a_routine", {w(0x1000, 0x10FE), x(0x1000)}, -1, 0, 0, 0},
    {"256_bytes_are_a_program", {w(0x1000, 0x10FF, 0x4C), x(0x1010)}, 0x1010, 0x1000, 0x10FF, 0x4C},
    {"writes_side_by_side_join", {w(0x1000, 0x107F, 1), w(0x1080, 0x10FF, 2), x(0x1080)}, 0x1080, 0x1000, 0x10FF, 1},
    {"a_gap_ends_the_region",
     {w(0x1000, 0x10FF, 1), w(0x1101, 0x11FF, 2), x(0x1050)}, 0x1050, 0x1000, 0x10FF, 1},
    {"a_routine_moved_first_forgets_nothing",
     {w(0xC000, 0xC07F), x(0xC000), w(0x0801, 0x0A00, 7), x(0xC010), x(0x080D)}, 0x080D, 0x0801, 0x0A00, 7},
    {"memory_at_the_moment_of_entry",
     {w(0x0801, 0x0A00, 7), x(0x080D), w(0x0801, 0x0801, 9), x(0x080D)}, 0x080D, 0x0801, 0x0A00, 7},
    {"packed_twice_ends_in_the_inner_program",
     {w(0xC000, 0xC07F), x(0xC000), w(0x0801, 0x0A80, 1), x(0x080D), w(0xF000, 0xF1FF), w(0xC000, 0xC07F),
      x(0xC000), w(0x0801, 0x097F, 2), x(0x080D)},
     0x080D, 0x0801, 0x097F, 2},
    {"written_beside_it_after_entry_is_not_part",
     {w(0x1000, 0x10FF, 3), x(0x1000), w(0x1100, 0x11FF), w(0x0F00, 0x0FFF), x(0x1020)}, 0x1000, 0x1000, 0x10FF, 3},
    {"code_made_and_called_is_a_routine",
     {w(0x1000, 0x10FF, 3), x(0x1000), w(0x4000, 0x4FFF), x(0x4000), x(0x1020), w(0x4000, 0x4FFF), x(0x4000)},
     0x1000, 0x1000, 0x10FF, 3},
    {"code_made_inside_the_program_and_called",
     {w(0x1000, 0x30FF, 3), x(0x1000), w(0x2000, 0x21FF, 4), x(0x2000), x(0x2100), x(0x1500), x(0x2000)},
     0x1000, 0x1000, 0x30FF, 3},
    {"a_layer_unpacked_inside_the_program",
     {w(0x1000, 0x30FF, 3), x(0x1000), x(0x2E00), w(0x1000, 0x11FF, 4), x(0x1000), x(0x1100)},
     0x1000, 0x1000, 0x11FF, 4},
    {"self_modified_code_is_no_stage",
     {w(0x1000, 0x10FF, 3), x(0x1000), w(0x1010, 0x1012, 9), x(0x1010), x(0x1013), x(0x1010)},
     0x1000, 0x1000, 0x10FF, 3},
    {"never_settles_ends_in_the_last_stage",
     {w(0x1000, 0x10FF, 3), x(0x1000), w(0x4000, 0x4FFF, 4), x(0x4000), w(0x6000, 0x60FF, 5), x(0x6000)},
     0x6000, 0x6000, 0x60FF, 5},
    {"a_return_into_the_loader_keeps_the_program",
     {x(0x080D), w(0x2000, 0x2FFF, 6), x(0x2000), x(0x0820)}, 0x2000, 0x2000, 0x2FFF, 6},
    {"an_earlier_stage_hidden_by_a_later_one_is_not_come_back_to",
     {w(0x1000, 0x10FF, 1), x(0x1000), w(0x1000, 0x13FF, 2), x(0x1000), w(0x4000, 0x40FF, 3), x(0x4000),
      x(0x1050)},
     0x1000, 0x1000, 0x13FF, 2},
    {"the_top_of_memory_does_not_wrap",
     {w(0x0000, 0x0010), w(0xFF00, 0xFFFF, 8), x(0xFF00)}, 0xFF00, 0xFF00, 0xFFFF, 8},
};

class UnpackTest : public testing::TestWithParam<UnpackCase> {};

TEST_P(UnpackTest, FindsTheUnpackedProgram) {
  const UnpackCase& c = GetParam();
  const UnpackWatcher watcher = play(c.steps);
  const UnpackedProgram* unpacked = watcher.unpacked();
  if (c.entry < 0) {
    EXPECT_EQ(unpacked, nullptr) << unpackedLine(*unpacked);
    return;
  }
  ASSERT_NE(unpacked, nullptr);
  EXPECT_EQ(unpacked->entry, c.entry);
  EXPECT_EQ(unpacked->first, c.first);
  EXPECT_EQ(unpacked->last, c.last);
  ASSERT_EQ(unpacked->bytes.size(), c.last - c.first + 1u);
  EXPECT_EQ(unpacked->bytes.front(), c.firstByte);
}

INSTANTIATE_TEST_SUITE_P(Runs, UnpackTest, testing::ValuesIn(kCases), NamedBy<&UnpackCase::name>());

// However long a program goes on beginning stages, the watcher keeps only
// those it could still come back to: a loop that loads a file and calls it,
// one that makes a routine in two places by turns, and stages all over
// memory, one after the other.
TEST(UnpackWatch, KeepsWhatItNeedsAndNoMore) {
  const struct {
    const char* name;
    std::vector<Step> turn;  // one turn of the loop, played 5000 times
    size_t kept;
    uint16_t entry;
  } cases[] = {
      {"load_and_call", {w(0x1000, 0x112B, 0x60), x(0x1000), x(0x0820)}, 1, 0x1000},
      {"two_places_by_turns", {w(0x4000, 0x41FF), x(0x4000), x(0x0830), w(0x6000, 0x61FF), x(0x6000), x(0x0840)},
       2, 0x6000},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<Step> steps;
    for (int k = 0; k < 5000; ++k) steps.insert(steps.end(), c.turn.begin(), c.turn.end());
    const UnpackWatcher watcher = play(steps);
    EXPECT_EQ(watcher.stages.size(), c.kept);
    ASSERT_NE(watcher.unpacked(), nullptr);
    EXPECT_EQ(watcher.unpacked()->entry, c.entry);
  }
  std::vector<Step> scattered;
  for (uint32_t k = 0; k < 40; ++k) {
    scattered.push_back(w(0x1000 + k * 0x400, 0x10FF + k * 0x400, static_cast<uint8_t>(k)));
    scattered.push_back(x(0x1000 + k * 0x400));
  }
  const UnpackWatcher watcher = play(scattered);
  EXPECT_EQ(watcher.stages.size(), kMostStagesKept);
  EXPECT_EQ(watcher.unpacked()->entry, 0x1000 + 39 * 0x400);
}

// A whole run on the RAM machine: a loop copies 512 bytes of code to
// $2000 and jumps there; the copy ends in a jump to itself.
TEST(UnpackRun, FindsCodeCopiedAndRunOnTheMachine) {
  std::vector<uint8_t> memory(0x10000, 0);
  const uint8_t loader[] = {
      0xA2, 0x00,        // $0400 ldx #0
      0xBD, 0x00, 0x05,  // $0402 lda $0500,x
      0x9D, 0x00, 0x20,  //       sta $2000,x
      0xBD, 0x00, 0x06,  //       lda $0600,x
      0x9D, 0x00, 0x21,  //       sta $2100,x
      0xE8,              //       inx
      0xD0, 0xF1,        //       bne $0402
      0x4C, 0x00, 0x20,  //       jmp $2000
  };
  const uint8_t copied[] = {
      0xA9, 0x01,        // $2000 lda #1
      0x85, 0x30,        //       sta $30
      0x4C, 0x04, 0x20,  // $2004 jmp $2004
  };
  std::copy(std::begin(loader), std::end(loader), memory.begin() + 0x0400);
  std::copy(std::begin(copied), std::end(copied), memory.begin() + 0x0500);
  for (uint32_t a = 0x0507; a < 0x0700; ++a) memory[a] = static_cast<uint8_t>(a * 7);
  RunOptions options;
  options.machine = MachineKind::kRam;
  const UnpackRun run = runUnpacking({memory.data(), 0x0400, 0x06FF, {}}, 0x0400, options);
  EXPECT_EQ(run.record.stop, StopReason::kLoopsOnItself);
  EXPECT_EQ(run.record.stopAddress, 0x2004);
  ASSERT_TRUE(run.unpacked.has_value());
  EXPECT_EQ(unpackedLine(*run.unpacked).substr(0, 46), "unpacked: entry $2000, $2000-$21FF (512 bytes)");
  EXPECT_TRUE(std::equal(run.unpacked->bytes.begin(), run.unpacked->bytes.end(), memory.begin() + 0x0500));
  // The record is the unwatched run's: every write, also those made before
  // the stage began, and its code written before executed.
  EXPECT_EQ(run.record.seen[0x2000], kSeenWritten | kSeenExecuted | kSeenWrittenBeforeExecuted);
  EXPECT_TRUE(run.record.seen == runMachine({memory.data(), 0x0400, 0x06FF, {}}, 0x0400, options).seen);
  const std::string file = unpackedFileBytes(*run.unpacked);
  ASSERT_EQ(file.size(), 514u);
  EXPECT_EQ(file.substr(0, 4), std::string("\x00\x20\xA9\x01", 4));
}

// A cartridge that fills the RAM below its ROM (a memory test) and then
// runs on in its ROM: the processor fetches that code from the cartridge,
// not from the RAM it wrote, so nothing is unpacked and the record does not
// take the ROM's code for code written before it ran.
TEST(UnpackRun, CodeInACartridgesRomIsNotTheRamWrittenBelowIt) {
  const std::string code = {
      '\xA2', '\x00',          // $8009 ldx #0
      '\x8A',                  // $800B txa
      '\x9D', '\x00', '\x80',  //       sta $8000,x: the RAM below ROML
      '\x9D', '\x00', '\x81',  //       sta $8100,x
      '\xE8',                  //       inx
      '\xD0', '\xF6',          //       bne $800B
      '\x4C', '\x00', '\x81',  //       jmp $8100
  };
  std::string rom = cbm80Rom(0x8009, 0x8009, code);
  rom.replace(0x100, 3, std::string("\x4C\x00\x81", 3));  // $8100 jmp $8100
  Cartridge cart;
  ASSERT_TRUE(readCartridge(makeCrt(0, false, true, "RAM TEST", {{0, 0x8000, rom}}), cart));
  std::vector<uint8_t> memory(0x10000, 0);
  RunProgram program{memory.data(), 0x8000, 0x9FFF, std::string()};
  program.cartridge = &cart;
  RunOptions options;
  options.cycles = 100000;
  const UnpackRun run = runUnpacking(program, 0x8009, options);
  EXPECT_EQ(run.record.stop, StopReason::kLoopsOnItself);
  EXPECT_EQ(run.record.memory[0x81FF], 0xFF);  // the RAM was written
  EXPECT_FALSE(run.unpacked.has_value()) << unpackedLine(*run.unpacked);
  EXPECT_EQ(run.record.seen[0x8100], kSeenWritten | kSeenExecuted);
  EXPECT_EQ(runMachine(program, 0x8009, options).seen[0x8100], kSeenWritten | kSeenExecuted);
}

// The packed test programs on the C64: watching changes nothing of what
// the run records (the flags of a program that writes over code it ran
// before, and of its copies run from the stack page and $C000).
TEST(UnpackRun, WatchedRunRecordsWhatThePlainRunDoes) {
  const std::filesystem::path folder = MORVA_SOURCE_DIR "/tests/packers/fixtures";
  int runs = 0;
  for (const auto& file : std::filesystem::directory_iterator(folder)) {
    if (file.path().extension() != ".prg") continue;
    SCOPED_TRACE(file.path().filename().string());
    std::ifstream in(file.path(), std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_GT(bytes.size(), 2u);
    std::vector<uint8_t> memory(0x10000, 0);
    const int32_t start = bytes[0] | bytes[1] << 8;
    std::copy(bytes.begin() + 2, bytes.end(), memory.begin() + start);
    const RunProgram program{memory.data(), start, start + static_cast<int32_t>(bytes.size()) - 3, {}};
    const uint16_t entry = start == 0x0801 ? 0x080D : static_cast<uint16_t>(start);  // 10 SYS 2061
    const UnpackRun watched = runUnpacking(program, entry, RunOptions{});
    const RunRecord plain = runMachine(program, entry, RunOptions{});
    EXPECT_EQ(watched.record.cycles, plain.cycles);
    EXPECT_EQ(watched.record.stopAddress, plain.stopAddress);
    EXPECT_TRUE(watched.record.seen == plain.seen);
    EXPECT_TRUE(watched.record.memory == plain.memory);
    ++runs;
  }
  EXPECT_GE(runs, 10);
}

// A run that ends on its budget while the program it unpacked writes a
// region the size of a stage may have had further to go, and the line
// says so; one that only goes on with its own work does not.
TEST(UnpackRun, SaysWhenTheBudgetEndedWithAStageBeingWritten) {
  const uint8_t loader[] = {
      0xA2, 0x00,        // $0400 ldx #0
      0xBD, 0x00, 0x05,  // $0402 lda $0500,x
      0x9D, 0x00, 0x20,  //       sta $2000,x
      0xE8,              //       inx
      0xD0, 0xF7,        //       bne $0402
      0x4C, 0x00, 0x20,  //       jmp $2000
  };
  const struct {
    const char* name;
    std::vector<uint8_t> copied;  // what runs at $2000
    bool further;
  } cases[] = {
      {"writes_512_bytes_again_and_again",
       {
           0xA2, 0x00,        // $2000 ldx #0
           0x9D, 0x00, 0x40,  // $2002 sta $4000,x
           0x9D, 0x00, 0x41,  //       sta $4100,x
           0xE8,              //       inx
           0xD0, 0xF7,        //       bne $2002
           0x4C, 0x00, 0x20,  //       jmp $2000
       },
       true},
      {"counts_in_the_zero_page",
       {
           0xE6, 0x30,        // $2000 inc $30
           0x4C, 0x00, 0x20,  //       jmp $2000
       },
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<uint8_t> memory(0x10000, 0xEA);
    std::copy(std::begin(loader), std::end(loader), memory.begin() + 0x0400);
    std::copy(c.copied.begin(), c.copied.end(), memory.begin() + 0x0500);
    RunOptions options;
    options.machine = MachineKind::kRam;
    options.cycles = 100'000;
    const UnpackRun run = runUnpacking({memory.data(), 0x0400, 0x05FF, {}}, 0x0400, options);
    EXPECT_EQ(run.record.stop, StopReason::kBudgetSpent);
    ASSERT_TRUE(run.unpacked.has_value());
    EXPECT_EQ(run.unpacked->entry, 0x2000);
    EXPECT_EQ(run.unpacked->mayUnpackFurther, c.further);
    const std::string line = unpackedLine(*run.unpacked);
    const std::string note = " (the run ended on its budget; the program may unpack further)";
    EXPECT_EQ(line.ends_with(note), c.further) << line;

    // The same run cut short by its time limit says so in its own words.
    int64_t now = 0;
    options.cycles = 1'000'000'000;
    options.timeLimitMs = 1000;
    options.clock = [&now] { return now += 100; };
    const UnpackRun timed = runUnpacking({memory.data(), 0x0400, 0x05FF, {}}, 0x0400, options);
    EXPECT_EQ(timed.record.stop, StopReason::kTimeLimit);
    ASSERT_TRUE(timed.unpacked.has_value());
    EXPECT_EQ(timed.unpacked->mayUnpackFurther, c.further);
    const std::string timedLine = unpackedLine(*timed.unpacked);
    EXPECT_EQ(timedLine.ends_with(" (the run ended on its time limit; the program may unpack further)"), c.further)
        << timedLine;
  }
}

// A program that unpacks itself to $0801 and starts it through BASIC's
// RUN (LINKPRG, CLR, NEWSTT): the unpacked program is the BASIC program
// with its code, entered at the address its SYS line computes.
TEST(UnpackRun, AProgramStartedThroughBasicUnpacks) {
  std::ifstream in(MORVA_SOURCE_DIR "/tests/programs/analyse/basic_unpack.prg", std::ios::binary);
  const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_GT(bytes.size(), 2u);
  std::vector<uint8_t> memory(0x10000, 0);
  std::copy(bytes.begin() + 2, bytes.end(), memory.begin() + 0x0801);
  const UnpackRun run =
      runUnpacking({memory.data(), 0x0801, 0x0801 + static_cast<int32_t>(bytes.size()) - 3, {}}, 0x080D, RunOptions{});
  ASSERT_TRUE(run.unpacked.has_value()) << notUnpackedLine(run);
  EXPECT_EQ(run.unpacked->entry, 0x081B);
  EXPECT_EQ(run.unpacked->first, 0x0801);
  EXPECT_EQ(run.unpacked->last, 0x0A00);
  // The line as LINKPRG left it: its link to the program's end at $0819.
  const std::vector<uint8_t> line = {0x19, 0x08, 0x0A, 0x00, 0x9E, 0xC2};
  EXPECT_TRUE(std::equal(line.begin(), line.end(), run.unpacked->bytes.begin()));
  EXPECT_EQ(run.record.stop, StopReason::kReturnedToBasic);
  EXPECT_EQ(run.record.printed, "UNPACKED BY RUN\r");
}

// A loader that fills two pages with one byte and jumps into them: a
// decruncher gone wild over the zero page and the stack, one that runs
// into bytes that are no code, and (to show the rule keeps real code) one
// whose stage starts with code.
TEST(UnpackRun, AnUnpackerGoneWildUnpacksNothing) {
  struct Case {
    const char* name;
    uint16_t page;
    uint8_t value;
    uint16_t jump;
    const char* line;
  } cases[] = {
      {"over the zero page and the stack", 0x0000, 0x00, 0x0100, "not unpacked: the unpacker went wild at $0100"},
      {"into bytes that are no code", 0x3000, 0x02, 0x3000, "not unpacked: the unpacker went wild at $3000"},
      {"into a BRK after a few instructions", 0x3000, 0x00, 0x30FC, "not unpacked: the unpacker went wild at $30FC"},
      {"into code", 0x3000, 0xEA, 0x3000, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<uint8_t> memory(0x10000, 0);
    const auto low = static_cast<uint8_t>(c.page);
    const auto high = static_cast<uint8_t>(c.page >> 8);
    const uint8_t loader[] = {
        0xA2, 0x00,                      // $0400 ldx #0
        0xA9, c.value,                   //       lda #value
        0x9D, low, high,                 // $0404 sta page,x
        0x9D, low, static_cast<uint8_t>(high + 1),  // sta page+$100,x
        0xE8, 0xD0, 0xF7,                //       inx / bne $0404
        0x4C, static_cast<uint8_t>(c.jump), static_cast<uint8_t>(c.jump >> 8),  // jmp
    };
    std::copy(std::begin(loader), std::end(loader), memory.begin() + 0x0400);
    if (c.jump == 0x30FC) {
      // Four NOPs written in front of the zeros at $3100, then the jump.
      const uint8_t nops[] = {0xA9, 0xEA, 0x8D, 0xFC, 0x30, 0x8D, 0xFD, 0x30, 0x8D, 0xFE, 0x30, 0x8D, 0xFF, 0x30,
                              0x4C, 0xFC, 0x30};
      std::copy(std::begin(nops), std::end(nops), memory.begin() + 0x040D);
    }
    RunOptions options;
    options.machine = MachineKind::kRam;
    options.cycles = 100'000;
    const UnpackRun run = runUnpacking({memory.data(), 0x0400, 0x04FF, {}}, 0x0400, options);
    if (c.line == nullptr) {
      ASSERT_TRUE(run.unpacked.has_value());
      EXPECT_EQ(run.unpacked->entry, c.jump);
      EXPECT_FALSE(run.wildAt.has_value());
      continue;
    }
    EXPECT_FALSE(run.unpacked.has_value());
    EXPECT_EQ(notUnpackedLine(run), c.line);
  }
}

TEST(UnpackRun, NotUnpackedSaysHowTheRunEnded) {
  RunRecord record;
  record.cycles = 20000000;
  record.stopAddress = 0x1234;
  record.stop = StopReason::kBudgetSpent;
  EXPECT_EQ(notUnpackedLine(record), "not unpacked: 20000000 cycles, stopped at $1234: budget spent");
  EXPECT_EQ(unpackedFileName("game"), "game-unpacked.prg");
}

}  // namespace
}  // namespace morva
