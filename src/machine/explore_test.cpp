#include "machine/explore.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "case_names.h"

namespace morva {
namespace {

// A program at $1000 in a 64 KiB image.
struct Image {
  std::vector<uint8_t> memory = std::vector<uint8_t>(0x10000, 0);
  int32_t end = 0x1000;
  void place(int32_t at, const std::vector<int>& bytes) {
    for (const int b : bytes) memory[static_cast<size_t>(at++)] = static_cast<uint8_t>(b);
    end = std::max(end, at - 1);
  }
  RunProgram program() const { return {memory.data(), 0x1000, end, {}}; }
};

bool ran(const ExploredPath& path, int32_t address) {
  return (path.seen[static_cast<size_t>(address)] & kSeenExecuted) != 0;
}

// Each program reaches $1020 (rts) only under some of the starts.
struct StartCase {
  std::string name;
  std::vector<int> code;
  std::vector<std::string> reaching;  // the starts whose path executes $1020
};

const StartCase kStartCases[] = {
    {"the raster in the lower half",
     {0xAD, 0x12, 0xD0, 0xC9, 0x80, 0xB0, 0x19, 0x60},  // lda $d012 / cmp #$80 / bcs $1020 / rts
     {"the raster at line 200"}},
    {"bit 8 of the raster",
     {0xAD, 0x11, 0xD0, 0x30, 0x1B, 0x60},  // lda $d011 / bmi $1020 / rts
     {"the raster at line 280"}},
    {"a key waiting: Y",
     {0x20, 0xE4, 0xFF, 0xC9, 0x59, 0xF0, 0x19, 0x60},  // jsr GETIN / cmp #'Y' / beq $1020 / rts
     {"Y held at the start"}},
    {"the key held now: Return",
     {0xA5, 0xCB, 0xC9, 0x01, 0xF0, 0x1A, 0x60},  // lda $cb / cmp #1 (Return) / beq $1020 / rts
     {"Return held at the start"}},
    {"fire on joystick 2",
     {0xAD, 0x00, 0xDC, 0x29, 0x10, 0xF0, 0x19, 0x60},  // lda $dc00 / and #$10 / beq $1020 / rts
     {"fire held at the start"}},
    {"joystick 1 left",
     {0xAD, 0x01, 0xDC, 0x29, 0x04, 0xF0, 0x19, 0x60},  // lda $dc01 / and #$04 / beq $1020 / rts
     {"joystick left at the start"}},
};

class ExploreStartTest : public ::testing::TestWithParam<StartCase> {};

TEST_P(ExploreStartTest, OnlyItsStartsReachTheCode) {
  const StartCase& c = GetParam();
  Image image;
  image.place(0x1000, c.code);
  image.place(0x1020, {0x60});
  const std::vector<ExploredPath> paths =
      exploreStarts(image.program(), 0x1000, RunOptions{}, std::size(kExploredStarts));
  ASSERT_EQ(paths.size(), std::size(kExploredStarts));
  std::vector<std::string> reaching;
  for (const ExploredPath& path : paths) {
    EXPECT_TRUE(ran(path, 0x1000)) << path.from;
    EXPECT_LE(path.cycles, kExploredPathCycles) << path.from;
    if (ran(path, 0x1020)) reaching.push_back(path.from);
  }
  EXPECT_EQ(reaching, c.reaching);
}

INSTANTIATE_TEST_SUITE_P(Cases, ExploreStartTest, ::testing::ValuesIn(kStartCases),
                         [](const ::testing::TestParamInfo<StartCase>& p) { return caseName(p.param.name); });

TEST(ExploreStartTest, AsManyAsAsked) {
  Image image;
  image.place(0x1000, {0x60});
  EXPECT_EQ(exploreStarts(image.program(), 0x1000, RunOptions{}, 2).size(), 2u);
  RunOptions ram;
  ram.machine = MachineKind::kRam;
  EXPECT_TRUE(exploreStarts(image.program(), 0x1000, ram, 13).empty());
}

// Each path runs on a copy: what it writes and executes stays its own, and
// the run goes on to the next branch as it would have without it.
TEST(ExploreBranchTest, EachSideNotTakenRunsOnItsOwnCopy) {
  Image image;
  image.place(0x1000, {0xA9, 0x01,         // lda #1
                       0xF0, 0x0C,         // beq $1010: never taken
                       0xAD, 0x00, 0x20,   // lda $2000
                       0xD0, 0x17,         // bne $1020: never taken
                       0x60});             // rts
  image.place(0x1010, {0xEE, 0x00, 0x20, 0x60});          // inc $2000 / rts
  image.place(0x1020, {0xAD, 0x00, 0x20, 0xD0, 0x0B, 0x60});  // lda $2000 / bne $1030 / rts
  image.place(0x1030, {0x60});
  const std::vector<ExploredPath> paths =
      exploreDepartures(image.program(), 0x1000, RunOptions{},
                        {{0x1007, 0x1020, "the branch at $1007"}, {0x1002, 0x1010, "the branch at $1002"}});
  ASSERT_EQ(paths.size(), 2u);
  EXPECT_EQ(paths[0].from, "the branch at $1002");
  EXPECT_EQ(paths[0].start, 0x1010);
  EXPECT_TRUE(ran(paths[0], 0x1010));
  EXPECT_FALSE(ran(paths[0], 0x1000));  // the run before the branch is not the path's
  EXPECT_EQ(paths[1].from, "the branch at $1007");
  EXPECT_TRUE(ran(paths[1], 0x1020));
  EXPECT_FALSE(ran(paths[1], 0x1010));
  EXPECT_FALSE(ran(paths[1], 0x1030));  // the first path's write to $2000 stayed on its copy
}

// Two entries of an RTS table tried at the rts: each path begins without
// the pushed address, so the entry's own rts returns where the dispatch
// would have (here into BASIC, not into the entry again).
TEST(ExploreBranchTest, EntriesOfAnRtsTableLeaveAtTheRtsWithoutThePushedAddress) {
  Image image;
  image.place(0x1000, {0xA9, 0x10, 0x48, 0xA9, 0x0F, 0x48, 0x60});  // lda #>$100F pha lda #<$100F pha rts
  image.place(0x1010, {0x60});                                      // rts
  image.place(0x1020, {0xEE, 0x00, 0x20, 0x60});                    // inc $2000 / rts
  const std::vector<ExploredPath> paths = exploreDepartures(
      image.program(), 0x1000, RunOptions{},
      {{0x1006, 0x1020, "entry 1 of the table at $1040", 2}, {0x1006, 0x1010, "entry 0 of the table at $1040", 2}});
  ASSERT_EQ(paths.size(), 2u);
  EXPECT_EQ(paths[0].from, "entry 1 of the table at $1040");  // in the order given, at one address
  EXPECT_TRUE(ran(paths[0], 0x1020));
  EXPECT_FALSE(ran(paths[0], 0x1010));
  EXPECT_LT(paths[0].cycles, 1000u);  // back in BASIC at once, not round again
  EXPECT_EQ(paths[1].from, "entry 0 of the table at $1040");
}

TEST(ExploreBranchTest, APathEndsAfterItsCycles) {
  Image image;
  image.place(0x1000, {0xA9, 0x01, 0xF0, 0x01, 0x60});  // lda #1 / beq $1005 / rts
  image.place(0x1005, {0xEE, 0x00, 0x20, 0x4C, 0x05, 0x10});  // inc $2000 / jmp $1005: for ever
  const std::vector<ExploredPath> paths =
      exploreDepartures(image.program(), 0x1000, RunOptions{}, {{0x1002, 0x1005, "the branch at $1002"}}, 5000);
  ASSERT_EQ(paths.size(), 1u);
  EXPECT_GE(paths[0].cycles, 5000u);
  EXPECT_LT(paths[0].cycles, 5100u);
}

}  // namespace
}  // namespace morva
