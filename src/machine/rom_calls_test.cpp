#include "machine/rom_calls.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "disk_images.h"
#include "tape_images.h"
#include "machine/run.h"
#include "temp_folder.h"
#include "trace/builtin_labels.h"

namespace morva {
namespace {

constexpr uint16_t kCode = 0xC000;
constexpr uint16_t kSysReturn = 0xE147;

// A program of a few instructions at $C000, run from there on a fresh C64.
// `disk` is the image it came from, `entry` its place there.
RunRecord runCode(const std::vector<uint8_t>& code, RunOptions options = RunOptions{}, std::string disk = {},
                  int entry = -1) {
  std::vector<uint8_t> memory(0x10000, 0);
  std::copy(code.begin(), code.end(), memory.begin() + kCode);
  RunProgram program{memory.data(), kCode, kCode + static_cast<int32_t>(code.size()) - 1, std::move(disk), entry};
  return runMachine(program, kCode, options);
}

uint32_t callCount(const RunRecord& record, std::string_view name) {
  for (const RomCallCount& call : record.romCalls) {
    if (call.name == name) return call.count;
  }
  return 0;
}

struct RomCase {
  const char* name;
  std::vector<uint8_t> code;
  std::vector<std::pair<uint16_t, uint8_t>> memory;  // what RAM holds at the end
  std::string printed = {};
  std::string keys = {};
  std::vector<std::string> notes = {};
  StopReason stop = StopReason::kReturnedToBasic;
  uint16_t stopAddress = kSysReturn;
};

// Each routine as the KERNAL documents it: registers in, registers and
// its variables out.
TEST(RomCalls, CarryOutTheKernalRoutines) {
  const RomCase cases[] = {
      {"SETLFS and SETNAM keep the file's numbers and name",
       {
           0xA9, 0x01,        // lda #1
           0xA2, 0x08,        // ldx #8
           0xA0, 0x0F,        // ldy #15
           0x20, 0xBA, 0xFF,  // jsr SETLFS
           0xA9, 0x04,        // lda #4
           0xA2, 0x34,        // ldx #$34
           0xA0, 0x12,        // ldy #$12
           0x20, 0xBD, 0xFF,  // jsr SETNAM
           0x60,              // rts
       },
       {{0xB8, 1}, {0xBA, 8}, {0xB9, 15}, {0xB7, 4}, {0xBB, 0x34}, {0xBC, 0x12}}},
      {"PLOT moves the cursor and reads it back; SCREEN gives 40 by 25",
       {
           0x18,              // clc
           0xA2, 0x05,        // ldx #5
           0xA0, 0x0A,        // ldy #10
           0x20, 0xF0, 0xFF,  // jsr PLOT
           0xA2, 0x00,        // ldx #0
           0xA0, 0x00,        // ldy #0
           0x38,              // sec
           0x20, 0xF0, 0xFF,  // jsr PLOT
           0x86, 0x02,        // stx $02
           0x84, 0x03,        // sty $03
           0x20, 0xED, 0xFF,  // jsr SCREEN
           0x86, 0x04,        // stx $04
           0x84, 0x05,        // sty $05
           0x60,              // rts
       },
       {{0x02, 5}, {0x03, 10}, {0xD6, 5}, {0xD3, 10}, {0xD1, 0xC8}, {0xD2, 0x04}, {0x04, 40}, {0x05, 25}}},
      {"SETTIM, UDTIM and RDTIM on the jiffy clock",
       {
           0x78,              // sei
           0xA9, 0x03,        // lda #3
           0xA2, 0x02,        // ldx #2
           0xA0, 0x01,        // ldy #1
           0x20, 0xDB, 0xFF,  // jsr SETTIM
           0x20, 0xEA, 0xFF,  // jsr UDTIM
           0x20, 0xDE, 0xFF,  // jsr RDTIM
           0x85, 0x02,        // sta $02
           0x86, 0x03,        // stx $03
           0x84, 0x04,        // sty $04
           0x58,              // cli
           0x60,              // rts
       },
       {{0x02, 4}, {0x03, 2}, {0x04, 1}, {0xA0, 1}, {0xA1, 2}, {0xA2, 4}}},
      {"OPEN, CHKIN of a file not open, CHKOUT, CLOSE",
       {
           0xA9, 0x01,        // lda #1
           0xA2, 0x03,        // ldx #3
           0xA0, 0x00,        // ldy #0
           0x20, 0xBA, 0xFF,  // jsr SETLFS
           0xA9, 0x00,        // lda #0
           0x20, 0xBD, 0xFF,  // jsr SETNAM
           0x20, 0xC0, 0xFF,  // jsr OPEN
           0x08,              // php
           0x68,              // pla
           0x29, 0x01,        // and #1
           0x85, 0x02,        // sta $02
           0xA2, 0x02,        // ldx #2
           0x20, 0xC6, 0xFF,  // jsr CHKIN
           0x85, 0x03,        // sta $03
           0x08,              // php
           0x68,              // pla
           0x29, 0x01,        // and #1
           0x85, 0x04,        // sta $04
           0xA2, 0x01,        // ldx #1
           0x20, 0xC9, 0xFF,  // jsr CHKOUT
           0xA5, 0x98,        // lda $98
           0x85, 0x05,        // sta $05
           0xA9, 0x01,        // lda #1
           0x20, 0xC3, 0xFF,  // jsr CLOSE
           0xA5, 0x98,        // lda $98
           0x85, 0x06,        // sta $06
           0x60,              // rts
       },
       {{0x02, 0}, {0x03, 3}, {0x04, 1}, {0x05, 1}, {0x06, 0}, {0x9A, 3}}},
      {"CHROUT to a file is not printed; CLRCHN brings the screen back",
       {
           0xA9, 0x04,        // lda #4
           0xA2, 0x04,        // ldx #4
           0xA0, 0x00,        // ldy #0
           0x20, 0xBA, 0xFF,  // jsr SETLFS
           0xA9, 0x00,        // lda #0
           0x20, 0xBD, 0xFF,  // jsr SETNAM
           0x20, 0xC0, 0xFF,  // jsr OPEN
           0xA2, 0x04,        // ldx #4
           0x20, 0xC9, 0xFF,  // jsr CHKOUT
           0xA9, 0x41,        // lda #$41
           0x20, 0xD2, 0xFF,  // jsr CHROUT
           0x20, 0xCC, 0xFF,  // jsr CLRCHN
           0xA9, 0x42,        // lda #$42
           0x20, 0xD2, 0xFF,  // jsr CHROUT
           0x60,              // rts
       },
       {{0x9A, 3}, {0x99, 0}},
       "B"},
      {"LOAD of a program that came from no disk: file not found",
       {
           0xA9, 0x01,              // lda #1
           0xA2, 0x08,              // ldx #8
           0xA0, 0x01,              // ldy #1
           0x20, 0xBA, 0xFF,        // jsr SETLFS
           0xA9, 0x04,              // lda #4
           0xA2, 0x20,              // ldx #<name
           0xA0, 0xC0,              // ldy #>name
           0x20, 0xBD, 0xFF,        // jsr SETNAM
           0xA9, 0x00,              // lda #0
           0x20, 0xD5, 0xFF,        // jsr LOAD
           0x85, 0x02,              // sta $02
           0x08,                    // php
           0x68,                    // pla
           0x29, 0x01,              // and #1
           0x85, 0x03,              // sta $03
           0x60,                    // rts
           0x47, 0x41, 0x4D, 0x45,  // name .text "GAME"
       },
       {{0x02, 4}, {0x03, 1}},
       "",
       "",
       {"LOAD \"GAME\",8: \"file not found\""}},
      {"STROUT prints a text that ends in 0",
       {
           0xA9, 0x08,        // lda #<text
           0xA0, 0xC0,        // ldy #>text
           0x20, 0x1E, 0xAB,  // jsr $ab1e
           0x60,              // rts
           0x48, 0x49, 0x00,  // text .text "HI", 0
       },
       {},
       "HI"},
      {"RESTOR puts the KERNAL's vectors back",
       {
           0x78,              // sei
           0xA9, 0x00,        // lda #0
           0x8D, 0x14, 0x03,  // sta $0314
           0x8D, 0x15, 0x03,  // sta $0315
           0x20, 0x8A, 0xFF,  // jsr RESTOR
           0x58,              // cli
           0x60,              // rts
       },
       {{0x0314, 0x31}, {0x0315, 0xEA}, {0x0316, 0x66}, {0x0317, 0xFE}}},
      {"CHRIN reads a line typed up to RETURN and echoes it",
       {
           0xA2, 0x00,        // ldx #0
           0x20, 0xCF, 0xFF,  // loop jsr CHRIN
           0x9D, 0x00, 0x30,  // sta $3000,x
           0xE8,              // inx
           0xC9, 0x0D,        // cmp #13
           0xD0, 0xF5,        // bne loop
           0x86, 0x02,        // stx $02
           0x60,              // rts
       },
       {{0x3000, 0x48}, {0x3001, 0x49}, {0x3002, 0x0D}, {0x02, 3}},
       "HI\r",
       "hi\n"},
      {"GETIN reads the keys also with interrupts off",
       {
           0x78,              // sei
           0x20, 0xE4, 0xFF,  // loop jsr GETIN
           0xF0, 0xFB,        // beq loop
           0x85, 0x02,        // sta $02
           0x58,              // cli
           0x60,              // rts
       },
       {{0x02, 0x0D}}},
      {"BRK with the KERNAL out goes through the RAM at $FFFE",
       {
           0x78,              // sei
           0xA9, 0x35,        // lda #$35
           0x85, 0x01,        // sta $01
           0xA9, 0x17,        // lda #<handler
           0x8D, 0xFE, 0xFF,  // sta $fffe
           0xA9, 0xC0,        // lda #>handler
           0x8D, 0xFF, 0xFF,  // sta $ffff
           0x00,              // brk
           0xEA,              // nop
           0xA9, 0x37,        // lda #$37
           0x85, 0x01,        // sta $01
           0x58,              // cli
           0x60,              // rts
           0xE6, 0x02,        // handler inc $02
           0x40,              // rti
       },
       {{0x02, 1}, {0x01, 0x37}}},
      {"$EA24 points $F3/$F4 at the colour RAM of the cursor's line",
       {
           0xA9, 0x28,        // lda #$28
           0x85, 0xD1,        // sta $d1
           0xA9, 0x05,        // lda #$05
           0x85, 0xD2,        // sta $d2
           0x20, 0x24, 0xEA,  // jsr $ea24
           0x60,              // rts
       },
       {{0xF3, 0x28}, {0xF4, 0xD9}}},
      {"$E5B4 takes the first key of the buffer",
       {
           0x78,              // sei
           0xA9, 0x41,        // lda #$41
           0x8D, 0x77, 0x02,  // sta $0277
           0xA9, 0x01,        // lda #1
           0x85, 0xC6,        // sta $c6
           0x20, 0xB4, 0xE5,  // jsr $e5b4
           0x85, 0x02,        // sta $02
           0xA5, 0xC6,        // lda $c6
           0x85, 0x03,        // sta $03
           0x60,              // rts
       },
       {{0x02, 0x41}, {0x03, 0}}},
      {"JMP ($A002) enters BASIC's warm start",
       {
           0x6C, 0x02, 0xA0,  // jmp ($a002)
       },
       {},
       "",
       "",
       {},
       StopReason::kReturnedToBasic,
       0xE37B},
      {"a reset returns to BASIC too",
       {
           0x4C, 0xE2, 0xFC,  // jmp $fce2
       },
       {},
       "",
       "",
       {},
       StopReason::kReturnedToBasic,
       0xFCE2},
  };
  for (const RomCase& c : cases) {
    SCOPED_TRACE(c.name);
    RunOptions options;
    if (!c.keys.empty()) options.input = typedInput(c.keys);
    const RunRecord record = runCode(c.code, options);
    EXPECT_EQ(stopReasonText(record.stop), stopReasonText(c.stop));
    EXPECT_EQ(record.stopAddress, c.stopAddress) << std::hex << record.stopAddress;
    EXPECT_EQ(record.printed, c.printed);
    EXPECT_EQ(noteLines(record), c.notes);
    EXPECT_EQ(record.unknownRomCalls, 0u);
    for (const auto& [address, value] : c.memory) EXPECT_EQ(record.memory[address], value) << "at " << address;
  }
}

TEST(RomCalls, UnknownAddressesReturnAtOnceAndAreCounted) {
  const RunRecord record = runCode({
      0x20, 0x00, 0xE0,  // jsr $e000
      0x20, 0x00, 0xE0,  // jsr $e000
      0x20, 0xCD, 0xBD,  // jsr $bdcd
      0x60,              // rts
  });
  EXPECT_EQ(record.stop, StopReason::kReturnedToBasic);
  EXPECT_EQ(record.unknownRomCalls, 3u);
  EXPECT_EQ(record.unknownRomAddresses, (std::vector<uint16_t>{0xE000, 0xBDCD}));
}

// A routine at an address MORVA's built-in labels name goes by that name;
// the table is in address order, one entry an address.
TEST(RomCalls, NamesAreTheBuiltInLabels) {
  int named = 0;
  for (const RomCall& call : romCalls()) {
    EXPECT_EQ(findRomCall(call.address), &call - romCalls().data());
    for (const BuiltinLabel& label : kBuiltinLabels) {
      if (std::stoi(label.address, nullptr, 16) != call.address) continue;
      EXPECT_EQ(call.name, label.name) << call.address;
      ++named;
      break;  // an address named twice keeps its first name
    }
  }
  EXPECT_GE(named, 40);
  EXPECT_EQ(findRomCall(0xFFD3), -1);
}

// A hook in CHROUT's vector runs, and the routine it chains to prints.
TEST(RomCalls, JumpTableGoesThroughTheRamVectors) {
  const RunRecord record = runCode({
      0xA9, 0x1A,        // lda #<hook
      0x8D, 0x26, 0x03,  // sta $0326
      0xA9, 0xC0,        // lda #>hook
      0x8D, 0x27, 0x03,  // sta $0327
      0xA9, 0x41,        // lda #$41
      0x20, 0xD2, 0xFF,  // jsr CHROUT
      0xA9, 0xCA,        // lda #$ca
      0x8D, 0x26, 0x03,  // sta $0326
      0xA9, 0xF1,        // lda #$f1
      0x8D, 0x27, 0x03,  // sta $0327
      0x60,              // rts
      0xE6, 0x02,        // hook inc $02
      0x4C, 0xCA, 0xF1,  // jmp $f1ca
  });
  EXPECT_EQ(record.printed, "A");
  EXPECT_EQ(record.memory[0x02], 1);
  EXPECT_EQ(callCount(record, "kCHROUT"), 1u);
}

// CIA 2's timer raises NMI also with interrupts off; the KERNAL's entry
// goes on through $0318.
TEST(RomCalls, NmiGoesThroughItsVector) {
  const RunRecord record = runCode({
      0x78,              // sei
      0xA9, 0x39,        // lda #<handler
      0x8D, 0x18, 0x03,  // sta $0318
      0xA9, 0xC0,        // lda #>handler
      0x8D, 0x19, 0x03,  // sta $0319
      0xA9, 0xE8,        // lda #<1000
      0x8D, 0x04, 0xDD,  // sta $dd04
      0xA9, 0x03,        // lda #>1000
      0x8D, 0x05, 0xDD,  // sta $dd05
      0xA9, 0x81,        // lda #$81
      0x8D, 0x0D, 0xDD,  // sta $dd0d
      0xA9, 0x11,        // lda #$11
      0x8D, 0x0E, 0xDD,  // sta $dd0e
      0xA5, 0x02,        // wait lda $02
      0xC9, 0x03,        // cmp #3
      0xD0, 0xFA,        // bne wait
      0xA9, 0x7F,        // lda #$7f
      0x8D, 0x0D, 0xDD,  // sta $dd0d
      0xAD, 0x0D, 0xDD,  // lda $dd0d
      0xA9, 0x47,        // lda #$47
      0x8D, 0x18, 0x03,  // sta $0318
      0xA9, 0xFE,        // lda #$fe
      0x8D, 0x19, 0x03,  // sta $0319
      0x58,              // cli
      0x60,              // rts
      0x48,              // handler pha
      0xE6, 0x02,        // inc $02
      0xAD, 0x0D, 0xDD,  // lda $dd0d
      0x68,              // pla
      0x40,              // rti
  });
  EXPECT_EQ(record.stop, StopReason::kReturnedToBasic);
  EXPECT_EQ(record.memory[0x02], 3);
  EXPECT_EQ(callCount(record, "kNMIENTRY"), 3u);
  EXPECT_LT(record.cycles, 10'000u);
}

// A loop on itself with interrupts on is a main loop: the interrupts run
// until the budget is spent.
TEST(RomCalls, MainLoopRunsToTheBudget) {
  RunOptions options;
  options.cycles = 100'000;
  const RunRecord record = runCode(
      {
          0x58,              // cli
          0x4C, 0x01, 0xC0,  // loop jmp loop
      },
      options);
  EXPECT_EQ(record.stop, StopReason::kBudgetSpent);
  EXPECT_EQ(record.stopAddress, kCode + 1);
  EXPECT_GE(record.cycles, 100'000u);
  EXPECT_LT(record.cycles, 100'010u);
  EXPECT_EQ(callCount(record, "kIRQHANDLER"), 100'000u / 0x4026);
}

// LOAD reads the disk or tape image the program came from: to the file's
// own address with secondary address 1, to X/Y with 0; "*" matches any
// rest.  The loaded code is recorded as written, and then as run.
TEST(RomCalls, LoadReadsTheDiskImage) {
  if (!haveCc1541()) GTEST_SKIP() << "cc1541 is not installed";
  TempFolder folder("rom-load");
  const std::vector<uint8_t> game = {0x00, 0x30, 0xA9, 0x07, 0x60};
  auto disk = [&](const char* name) {
    const std::filesystem::path image = folder.path() / name;
    EXPECT_TRUE(makeDisk(image, "disk", "01", {{"game", "PRG", game}}));
    const std::vector<uint8_t> bytes = readBytes(image);
    return std::string(bytes.begin(), bytes.end());
  };
  struct Case {
    const char* what;
    std::string image;
    uint8_t device;
  };
  const Case cases[] = {
      {"D64", disk("disk.d64"), 8},
      {"D81", disk("disk.d81"), 9},
      {"T64", makeTape("TAPE", {{"GAME", 0x3000, {0xA9, 0x07, 0x60}}}), 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const RunRecord record = runCode(
        {
            0xA9, 0x01,              // lda #1
            0xA2, c.device,          // ldx #device
            0xA0, 0x01,              // ldy #1
            0x20, 0xBA, 0xFF,        // jsr SETLFS
            0xA9, 0x04,              // lda #4
            0xA2, 0x3F,              // ldx #<name
            0xA0, 0xC0,              // ldy #>name
            0x20, 0xBD, 0xFF,        // jsr SETNAM
            0xA9, 0x00,              // lda #0
            0x20, 0xD5, 0xFF,        // jsr LOAD
            0x86, 0x02,              // stx $02
            0x84, 0x03,              // sty $03
            0x20, 0x00, 0x30,        // jsr $3000
            0x85, 0x04,              // sta $04
            0xA9, 0x00,              // lda #0
            0xA8,                    // tay
            0xA2, c.device,          // ldx #device
            0x20, 0xBA, 0xFF,        // jsr SETLFS
            0xA9, 0x02,              // lda #2
            0xA2, 0x43,              // ldx #<star
            0xA0, 0xC0,              // ldy #>star
            0x20, 0xBD, 0xFF,        // jsr SETNAM
            0xA9, 0x00,              // lda #0
            0xA2, 0x00,              // ldx #$00
            0xA0, 0x40,              // ldy #$40
            0x20, 0xD5, 0xFF,        // jsr LOAD
            0x86, 0x05,              // stx $05
            0x84, 0x06,              // sty $06
            0x60,                    // rts
            0x47, 0x41, 0x4D, 0x45,  // name .text "GAME"
            0x47, 0x2A,              // star .text "G*"
        },
        RunOptions{}, c.image);
    EXPECT_EQ(record.stop, StopReason::kReturnedToBasic);
    EXPECT_EQ(record.memory[0x02], 0x03);
    EXPECT_EQ(record.memory[0x03], 0x30);
    EXPECT_EQ(record.memory[0x04], 0x07);
    EXPECT_EQ(record.memory[0x05], 0x03);
    EXPECT_EQ(record.memory[0x06], 0x40);
    EXPECT_EQ(record.memory[0x4000], 0xA9);
    EXPECT_EQ(record.seen[0x3000], kSeenExecuted | kSeenWritten | kSeenWrittenBeforeExecuted);
    const std::string device = std::to_string(c.device);
    EXPECT_EQ(noteLines(record), (std::vector<std::string>{"LOAD \"GAME\"," + device + ": $3000-$3002",
                                                           "LOAD \"G*\"," + device + ": $4000-$4002"}));
  }
}

// The note of a LOAD says where the bytes went, also past the top of memory.
TEST(RomCalls, LoadedRangeTellsTheWrap) {
  const struct {
    uint16_t start;
    size_t length;
    const char* range;
  } cases[] = {
      {0x0801, 0x9440, "$0801-$9C40"},
      {0xFF00, 0x100, "$FF00-$FFFF"},
      {0xFF00, 0x101, "$FF00-$FFFF, wrapped to $0000-$0000"},
      {0xFF00, 0x200, "$FF00-$FFFF, wrapped to $0000-$00FF"},
      {0x0000, 0x10000, "$0000-$FFFF"},
      {0x0801, 0x10000, "$0801-$FFFF, wrapped to $0000-$0800"},
      {0x0801, 70000, "$0801-$FFFF, wrapped to $0000-$1970 (70,000 bytes, more than memory holds)"},
      {0x0801, 140000, "$0801-$FFFF, wrapped 2 times to $0000-$2AE0 (140,000 bytes, more than memory holds)"},
      {0x1000, 0, "no bytes to $1000"},
  };
  for (const auto& c : cases) EXPECT_EQ(loadedRange(c.start, c.length), c.range) << c.start << " " << c.length;
}

// LOAD in a loop: one note with its count, not one a LOAD; a file that
// runs past $FFFF lands at $0000 on, and its note shows it.
TEST(RomCalls, LoadNotesOfALoopAndOfAWrap) {
  if (!haveCc1541()) GTEST_SKIP() << "cc1541 is not installed";
  TempFolder folder("rom-load-loop");
  const std::filesystem::path image = folder.path() / "disk.d64";
  std::vector<uint8_t> high = {0xF0, 0xFF};  // $FFF0: 32 bytes, 16 of them past the top
  for (uint8_t k = 0; k < 32; ++k) high.push_back(static_cast<uint8_t>(0xA0 + k));
  ASSERT_TRUE(makeDisk(image, "disk", "01", {{"a", "PRG", {0x00, 0x30, 0x60}}, {"h", "PRG", high}}));
  const std::vector<uint8_t> bytes = readBytes(image);
  const RunRecord record = runCode(
      {
          0xA9, 0x01,        // $C000 lda #1
          0xA2, 0x08,        //       ldx #8
          0xA0, 0x01,        //       ldy #1
          0x20, 0xBA, 0xFF,  //       jsr SETLFS
          0xA9, 0x01,        // $C009 lda #1
          0xA2, 0x26,        //       ldx #<name
          0xA0, 0xC0,        //       ldy #>name
          0x20, 0xBD, 0xFF,  //       jsr SETNAM
          0xA9, 0x00,        // $C012 lda #0
          0x20, 0xD5, 0xFF,  //       jsr LOAD
          0xC6, 0xFB,        //       dec $fb
          0xD0, 0xF7,        //       bne $C012: 256 times
          0xA9, 0x48,        // $C01B lda #"H"
          0x8D, 0x26, 0xC0,  //       sta name
          0xA9, 0x00,        //       lda #0
          0x20, 0xD5, 0xFF,  //       jsr LOAD
          0x60,              // $C025 rts
          0x41,              // $C026 name .text "A"
      },
      RunOptions{}, std::string(bytes.begin(), bytes.end()));
  EXPECT_EQ(record.stop, StopReason::kReturnedToBasic);
  EXPECT_EQ(noteLines(record), (std::vector<std::string>{"LOAD \"A\",8: $3000-$3000, 256 times",
                                                         "LOAD \"H\",8: $FFF0-$FFFF, wrapped to $0000-$000F"}));
  EXPECT_EQ(record.memory[0xFFFF], 0xAF);
  EXPECT_EQ(record.memory[0x0005], 0xB5);
  EXPECT_EQ(record.seen[0x0005] & kSeenWritten, kSeenWritten);
}

// A tape is read on from where it is wound to: an empty name gives the file
// after the program's own, then the one after that; a name behind rewinds.
// The drives do not read a tape, nor the datasette a disk.
TEST(RomCalls, LoadWindsTheTapeOn) {
  const std::string tape = makeTape("TAPE", {{"INTRO", 0x3000, {1}}, {"PART1", 0x3001, {2}}, {"PART2", 0x3002, {3}}});
  const std::vector<uint8_t> code = {
      0xA9, 0x01, 0xA2, 0x01, 0xA0, 0x01, 0x20, 0xBA, 0xFF,  // SETLFS 1,1,1
      0xA9, 0x00, 0x20, 0xBD, 0xFF,                          // SETNAM ""
      0xA9, 0x00, 0x20, 0xD5, 0xFF,                          // LOAD
      0xA9, 0x00, 0x20, 0xD5, 0xFF,                          // LOAD
      0xA9, 0x05, 0xA2, 0x35, 0xA0, 0xC0, 0x20, 0xBD, 0xFF,  // SETNAM "INTRO"
      0xA9, 0x00, 0x20, 0xD5, 0xFF,                          // LOAD
      0xA9, 0x01, 0xA2, 0x08, 0xA0, 0x01, 0x20, 0xBA, 0xFF,  // SETLFS 1,8,1
      0xA9, 0x00, 0x20, 0xD5, 0xFF,                          // LOAD
      0x60,                                                  // rts
      0x49, 0x4E, 0x54, 0x52, 0x4F,                          // .text "INTRO"
  };
  const RunRecord record = runCode(code, RunOptions{}, tape, 0);
  EXPECT_EQ(noteLines(record), (std::vector<std::string>{"LOAD \"\",1: $3001-$3001", "LOAD \"\",1: $3002-$3002",
                                                    "LOAD \"INTRO\",1: $3000-$3000",
                                                    "LOAD \"INTRO\",8: \"file not found\""}));
  EXPECT_EQ(record.memory[0x3000], 1);
  EXPECT_EQ(record.memory[0x3002], 3);
}

}  // namespace
}  // namespace morva
