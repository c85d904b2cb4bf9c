#include "project/region_file.h"

#include <gtest/gtest.h>

namespace morva {
namespace {

// The program $0801-$0A00.
constexpr int32_t kStart = 0x0801;
constexpr int32_t kEnd = 0x0A00;

TEST(RegionCodingTest, EncodesLinesAndDecodesThemBackInOrder) {
  const std::vector<Region> regions = {{0x0820, 0x083F, 0xC000}, {0x0900, 0x0900, 0x0340}};
  const std::string bytes = encodeRegions(regions);
  EXPECT_EQ(bytes, "0820 083F C000\n0900 0900 0340\n");
  std::vector<Region> back;
  std::string reason;
  ASSERT_TRUE(decodeRegions(bytes, kStart, kEnd, back, reason)) << reason;
  EXPECT_EQ(back, regions);
  // Any order, lower-case digits, a carriage return, no last line feed.
  ASSERT_TRUE(decodeRegions("0900 0900 0340\r\n0820 083f c000", kStart, kEnd, back, reason)) << reason;
  EXPECT_EQ(back, regions);
  EXPECT_EQ(encodeRegions({}), "");
  EXPECT_TRUE(decodeRegions("", kStart, kEnd, back, reason));
  EXPECT_TRUE(back.empty());
}

TEST(RegionCodingTest, RefusesDamagedLinesRegionsOutsideTheProgramAndOverlaps) {
  struct Case {
    const char* bytes;
    const char* reason;
  };
  const std::vector<Case> cases = {
      {"0820 083F\n", "line 1 is damaged"},
      {"0820 083F C000 \n", "line 1 is damaged"},
      {"0820-083F C000\n", "line 1 is damaged"},
      {"0820 083G C000\n", "line 1 is damaged"},
      {"0820 083F C000\n\n", "line 2 is damaged"},
      {"0840 083F C000\n", "line 1 is damaged"},              // last before first
      {"0820 083F FFF0\n", "line 1 is damaged"},              // runs past $FFFF
      {"0800 083F C000\n", "line 1 lies outside the program"},  // starts before it
      {"09F0 0A01 C000\n", "line 1 lies outside the program"},  // ends after it
      {"0900 0910 C000\n0820 0900 C100\n", "line 2 overlaps another region"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes);
    std::vector<Region> regions = {{0x0820, 0x083F, 0xC000}};
    std::string reason;
    EXPECT_FALSE(decodeRegions(c.bytes, kStart, kEnd, regions, reason));
    EXPECT_EQ(reason, c.reason);
    EXPECT_TRUE(regions.empty());
  }
}

TEST(RegionCodingTest, TheFileStandsBesideTheProject) {
  EXPECT_EQ(regionFileName("demo"), "demo.mrr");
  EXPECT_EQ(projectRegionFile("p.mrv"), "p.mrr");
  EXPECT_EQ(projectRegionFile("p"), "p.mrr");
}

}  // namespace
}  // namespace morva
