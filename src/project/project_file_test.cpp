#include "project/project_file.h"

#include <gtest/gtest.h>

#include <vector>

#include "little_endian.h"
#include "temp_folder.h"
#include "trace/entry_labels.h"
#include "workspace_fixture.h"

namespace morva {
namespace {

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

// The project file keeps the entry points as their labels: loading it
// gives them back in their order, in place of those of the start-up, and
// a label renamed before the save is an entry point no more.
class ProjectLoadTest : public WorkspaceTest {};

TEST_F(ProjectLoadTest, EntryPointsComeBackFromTheirLabels) {
  TempFolder folder("project-entries");
  loadRange(0x1000, 4, kClassHexDump);
  addLabel(ws.program.labels, 0x1003, "");
  nameEntryPoint(ws.program, 0x1003);  // the start-up's entry point
  SavedState state;
  state.classes = std::string(4, static_cast<char>(kClassHexDump));
  const std::pair<int32_t, const char*> labels[] = {{0x1000, "Entry01"}, {0x1001, "Start"}, {0x1002, "Entry00"}};
  for (const auto& [address, name] : labels) {
    LabelRecord record;
    record.address = address;
    record.name = makeLabelName(name);
    state.records.push_back(record);
  }
  state.records.push_back(LabelRecord{});
  const std::string name = (folder.path() / "game.prj").string();
  putFile(name, encodeProject(state));
  std::string message;
  ASSERT_TRUE(loadProject(ws, name, message)) << message;
  EXPECT_EQ(ws.program.entryPoints, (std::vector<uint16_t>{0x1002, 0x1000}));
  EXPECT_EQ(heldEntryPoints(ws.program), (std::vector<uint16_t>{0x1002, 0x1000}));
}

}  // namespace
}  // namespace morva
