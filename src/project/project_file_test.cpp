#include "project/project_file.h"

#include <gtest/gtest.h>

#include <vector>

namespace morva {
namespace {

std::string le32(int32_t v) {
  std::string out;
  for (int s = 0; s < 32; s += 8) out += static_cast<char>((static_cast<uint32_t>(v) >> s) & 0xFF);
  return out;
}

// A project file for a 4-byte program: classes, count, records.
std::string projectBytes(int32_t count, const std::vector<int32_t>& addresses) {
  std::string bytes = "\x02\x02\x07\x07";
  bytes += le32(count);
  for (int32_t a : addresses) bytes += le32(a) + std::string(kLabelNameLength, 'N');
  return bytes;
}

TEST(ProjectCodecTest, DecodeRefusesWithTheReason) {
  const struct {
    const char* name;
    std::string bytes;
    std::string reason;
  } cases[] = {
      {"no count", std::string("\x02\x02\x07\x07\x01", 5), "too short for this program"},
      {"negative count", projectBytes(-1, {}), "label count -1 is out of range"},
      {"count 3001", projectBytes(3001, {}), "label count 3001 is out of range"},
      {"records missing", projectBytes(2, {0x1000, 0x2000}), "too short for this program"},
      {"addresses falling", projectBytes(2, {0x2000, 0x1000, 0x10000}), "labels out of order"},
      {"address twice", projectBytes(2, {0x1000, 0x1000, 0x10000}), "labels out of order"},
      {"negative address", projectBytes(1, {-5, 0x10000}), "labels out of order"},
      {"address 65536", projectBytes(1, {0x10000, 0x10000}), "labels out of order"},
      {"accepted", projectBytes(2, {0x1000, 0x2000, 0x10000}), ""},
  };
  for (const auto& c : cases) {
    SavedState state;
    bool longer = true;
    EXPECT_EQ(decodeProject(c.bytes, 4, state, longer), c.reason) << c.name;
    if (c.reason.empty()) {
      EXPECT_FALSE(longer) << c.name;
    }
  }
}

TEST(ProjectCodecTest, EncodeAndDecodeGiveTheStateBack) {
  SavedState state;
  state.classes = std::string("\x01\x02\x0F", 3);
  state.records.resize(3);
  state.records[0].address = 0x0801;
  state.records[0].name = makeLabelName("START");
  state.records[1].address = 0xC000;
  state.records[1].name = makeLabelName("LOOP");
  const std::string bytes = encodeProject(state);
  SavedState back;
  bool longer = true;
  ASSERT_EQ(decodeProject(bytes + "x", 3, back, longer), "");
  EXPECT_TRUE(longer);
  EXPECT_EQ(back.classes, state.classes);
  ASSERT_EQ(back.count(), 2);
  EXPECT_EQ(back.records[1].address, 0xC000);
  EXPECT_EQ(trimmedName(back.records[0]), "START");
}

}  // namespace
}  // namespace morva
