/*
 * Runs short machine programs with a ByteOrigins attached and compares the address pairs it
 * reports with the expected ones. trace() lays out the code and its data, runs it until it jumps
 * to itself, and turns the sorted pairs into one string that the table's cases can be checked
 * against. Two further tests look at the bytes marked as numbers and at a run with no tracker.
 */
#include "machine/byte_origins.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "text/hex.h"
#include "machine/run.h"

namespace morva {
namespace {

// Small programs at $1000 on the plain 6502, each ending in a jmp to
// itself; the data they point at lies at $1080 on.
struct OriginCase {
  // Shown nowhere but in the table: the test compares only `want` with the result.
  const char* what;
  std::vector<int> code;
  // Each pair found: low byte's address, high byte's, "r" for an rts's.
  const char* want;
};

// The addresses in `want` are where the bytes lie, not their values. In the first case $1001 holds
// $80 and $1005 holds $10, which together make the $1080 read through $FB. The closing jmp adds no
// pair, since its operand is still the one loaded there. In the last case inc clears the low
// byte's origin, and Y is 0, so Y's own byte is not taken in its place.
const OriginCase kCases[] = {
    {"an immediate pair stored to a pointer and read through it",
     {0xA9, 0x80, 0x85, 0xFB, 0xA9, 0x10, 0x85, 0xFC, 0xA0, 0x00, 0xB1, 0xFB, 0x4C, 0x0C, 0x10},
     "1001/1005"},
    {"a pointer loaded from a table of the program, through X",
     {0xA2, 0x00, 0xBD, 0x90, 0x10, 0x85, 0xFB, 0xBD, 0x91, 0x10, 0x85, 0xFC, 0xA1, 0xFB, 0x4C, 0x0E, 0x10},
     "1090/1091"},
    {"an address - 1 pushed for an rts",
     {0xA9, 0x10, 0x48, 0xA9, 0x06, 0x48, 0x60, 0x4C, 0x07, 0x10},
     "1004/1001r"},
    {"a vector filled from immediates and jumped through",
     {0xA9, 0x0D, 0x8D, 0x00, 0x03, 0xA9, 0x10, 0x8D, 0x01, 0x03, 0x6C, 0x00, 0x03, 0x4C, 0x0D, 0x10},
     "1001/1006"},
    {"an operand the program writes before it runs",
     {0xA9, 0x80, 0x8D, 0x0E, 0x10, 0xA9, 0x10, 0x8D, 0x0F, 0x10, 0xEA, 0xEA, 0xEA, 0xAD, 0xFF, 0xFF, 0x4C,
      0x10, 0x10},
     "1001/1006"},
    {"a pointer with an offset added still names its bytes",
     {0xA9, 0x80, 0x18, 0x69, 0x05, 0x85, 0xFB, 0xA9, 0x10, 0x69, 0x00, 0x85, 0xFC, 0xA0, 0x00, 0xB1, 0xFB,
      0x4C, 0x11, 0x10},
     "1001/1008"},
    {"a count of 0 in A takes the address byte added to it",
     {0xA9, 0x00, 0x18, 0x69, 0x80, 0x85, 0xFB, 0xA9, 0x10, 0x85, 0xFC, 0xA0, 0x00, 0xB1, 0xFB, 0x4C, 0x0F,
      0x10},
     "1004/1008"},
    {"a pointer to a page, worked out, with Y the low byte of the address",
     {0xA9, 0xFF, 0x29, 0x00, 0x85, 0xFB, 0xA9, 0x10, 0x85, 0xFC, 0xA0, 0x80, 0xB1, 0xFB, 0x4C, 0x0E, 0x10},
     "100B/1007"},
    {"a pair stored side by side but never used as an address",
     {0xA9, 0x80, 0x85, 0xFB, 0xA9, 0x10, 0x85, 0xFC, 0xA5, 0xFB, 0x4C, 0x0A, 0x10},
     ""},
    {"a pointer incremented past what its bytes made is no evidence of them",
     {0xA9, 0x80, 0x85, 0xFB, 0xA9, 0x10, 0x85, 0xFC, 0xE6, 0xFB, 0xA0, 0x00, 0xB1, 0xFB, 0x4C, 0x0E, 0x10},
     ""},
};

struct Traced {
  std::string uses;
  std::vector<bool> numbers;
};

Traced trace(const std::vector<int>& code) {
  std::vector<uint8_t> memory(0x10000, 0);
  for (size_t i = 0; i < code.size(); ++i) memory[0x1000 + i] = static_cast<uint8_t>(code[i]);
  // The data bytes equal the low bytes of their own addresses. $1090 and $1091 are then
  // overwritten to form the pointer $1080 that the table case loads through X.
  for (int i = 0; i < 0x20; ++i) memory[0x1080 + i] = static_cast<uint8_t>(0x80 + i);
  memory[0x1090] = 0x80;
  memory[0x1091] = 0x10;
  // The tracked range takes in both the code and the data at $1080, so table bytes can be named as
  // well as immediates. The tracker has to outlive the run, which holds only a pointer to it.
  ByteOrigins origins(memory.data(), 0x1000, 0x10FF);
  RunOptions options;
  options.machine = MachineKind::kRam;
  options.cycles = 10'000;
  options.origins = &origins;
  const RunRecord record = runMachine({memory.data(), 0, 0xFFFF, {}}, 0x1000, options);
  // A program that strays or never reaches its closing jmp fails here, instead of passing with
  // whatever pairs it happened to leave.
  EXPECT_EQ(record.stop, StopReason::kLoopsOnItself);
  Traced out;
  for (const AddressUse& use : origins.uses()) {
    // Several pairs are parted by a blank; a program without pairs gives the empty string.
    if (!out.uses.empty()) out.uses += ' ';
    out.uses += hex4(use.low) + "/" + hex4(use.high) + (use.returnAddress ? "r" : "");
  }
  out.numbers = origins.numbers();
  return out;
}

class ByteOriginsTest : public ::testing::TestWithParam<OriginCase> {};

TEST_P(ByteOriginsTest, PairsUsedAsAnAddress) { EXPECT_EQ(trace(GetParam().code).uses, GetParam().want); }

INSTANTIATE_TEST_SUITE_P(Programs, ByteOriginsTest, ::testing::ValuesIn(kCases));

// A value shifted (turned into digits, say) is a number; one only copied is not.
TEST(ByteOriginsNumbers, ShiftedOrMaskedValuesAreNumbers) {
  // lda #$40 / lsr, ldx #$10 / stx $fb, lda #$33 / and #$0f: the operands lie at $1001, $1004 and
  // $1008. The middle one is only loaded and stored, so it stays unmarked.
  const Traced t = trace({0xA9, 0x40, 0x4A, 0xA2, 0x10, 0x86, 0xFB, 0xA9, 0x33, 0x29, 0x0F, 0x4C, 0x0B, 0x10});
  EXPECT_TRUE(t.numbers[0x1001]);
  EXPECT_FALSE(t.numbers[0x1004]);
  EXPECT_TRUE(t.numbers[0x1008]);
}

// Without a tracker the run is the same: the hook costs nothing unused.
TEST(ByteOriginsNumbers, ARunWithoutTrackerEndsTheSame) {
  std::vector<uint8_t> memory(0x10000, 0);
  const std::vector<int> code = kCases[0].code;
  for (size_t i = 0; i < code.size(); ++i) memory[0x1000 + i] = static_cast<uint8_t>(code[i]);
  RunOptions options;
  options.machine = MachineKind::kRam;
  const RunRecord plain = runMachine({memory.data(), 0, 0xFFFF, {}}, 0x1000, options);
  ByteOrigins origins(memory.data(), 0x1000, 0x10FF);
  // The tracker is the one option that differs between the two runs, so a difference in cycles or
  // memory would come from it.
  options.origins = &origins;
  const RunRecord tracked = runMachine({memory.data(), 0, 0xFFFF, {}}, 0x1000, options);
  EXPECT_EQ(plain.cycles, tracked.cycles);
  EXPECT_EQ(plain.memory, tracked.memory);
}

}  // namespace
}  // namespace morva
