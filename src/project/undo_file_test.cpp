#include "project/undo_file.h"

#include <gtest/gtest.h>

#include <vector>

namespace morva {
namespace {

// An undo file for a 4-byte program: classes, count, addresses, names.
std::string undoBytes(const std::string& count, const std::vector<std::string>& addresses) {
  std::string bytes = "\x02\x02\x07\x07" + count;
  for (const std::string& a : addresses) bytes += a;
  for (size_t i = 0; i < addresses.size(); ++i) bytes += std::string(kLabelNameLength, 'N');
  return bytes;
}

TEST(UndoCodecTest, DecodeRefusesWithTheReason) {
  const struct {
    const char* name;
    std::string bytes;
    std::string reason;
  } cases[] = {
      {"no count", std::string("\x02\x02\x07\x07" "00", 6), "is too short"},
      {"count not hex", undoBytes("00G1", {"1000", "0000"}), "holds no valid label count"},
      {"count 3001", undoBytes("0BB9", {}), "holds no valid label count"},
      {"names missing", undoBytes("0002", {"1000", "2000", "0000"}).substr(0, 4 + 4 + 12 + 47), "is too short"},
      {"address not hex", undoBytes("0001", {"10X0", "0000"}), "holds labels out of order"},
      {"addresses falling", undoBytes("0002", {"2000", "1000", "0000"}), "holds labels out of order"},
      {"address twice", undoBytes("0002", {"1000", "1000", "0000"}), "holds labels out of order"},
      {"accepted", undoBytes("0002", {"1000", "2000", "0000"}), ""},
  };
  for (const auto& c : cases) {
    SavedState state;
    EXPECT_EQ(decodeUndo(c.bytes, 4, state), c.reason) << c.name;
  }
}

TEST(UndoCodecTest, EncodeAndDecodeGiveTheStateBack) {
  SavedState state;
  state.classes = std::string("\x01\x02\x0F", 3);
  state.records.resize(2);
  state.records[0].address = 0xFFD2;
  state.records[0].name = makeLabelName("CHROUT");
  SavedState back;
  ASSERT_EQ(decodeUndo(encodeUndo(state), 3, back), "");
  EXPECT_EQ(back.classes, state.classes);
  ASSERT_EQ(back.count(), 1);
  EXPECT_EQ(back.records[0].address, 0xFFD2);
  EXPECT_EQ(trimmedName(back.records[0]), "CHROUT");
}

}  // namespace
}  // namespace morva
