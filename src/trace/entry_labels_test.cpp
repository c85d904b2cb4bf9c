#include "trace/entry_labels.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "trace/labels.h"

namespace morva {
namespace {

struct Given {
  uint16_t address;
  bool labelled;  // a label stands there before the entry point comes
};

std::unique_ptr<Program> programWith(const std::vector<Given>& entries) {
  auto program = std::make_unique<Program>();
  for (const Given& entry : entries) {
    if (entry.labelled) addLabel(program->labels, entry.address, "");
    nameEntryPoint(*program, entry.address);
  }
  return program;
}

std::string nameAt(const Program& program, int32_t address) {
  const int32_t label = findLabelByAddress(program.labels, address);
  return label < 0 ? std::string() : trimmedName(program.labels.records[static_cast<size_t>(label)]);
}

// Which entry points still hold their name decides where the runs start:
// the last of several at one address, none whose label was renamed or that
// had no label to name.
TEST(EntryLabels, AnEntryPointHoldsWhileItsLabelHasItsName) {
  struct Case {
    const char* name;
    std::vector<Given> entries;
    std::vector<std::pair<int32_t, std::string>> renamed;  // address, new name
    std::vector<uint16_t> held;
  } cases[] = {
      {"each its own address", {{0x2000, true}, {0x1000, true}}, {}, {0x2000, 0x1000}},
      {"one address twice: the later takes the name", {{0x1000, true}, {0x2000, true}, {0x1000, true}}, {},
       {0x2000, 0x1000}},
      {"a renamed one is no longer an entry point", {{0x1000, true}, {0x2000, true}}, {{0x1000, "Start"}},
       {0x2000}},
      {"renamed to another entry point's name", {{0x1000, true}, {0x2000, true}}, {{0x1000, "Entry01"}},
       {0x2000}},
      {"no label to name", {{0x1000, false}, {0x2000, true}}, {}, {0x2000}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto program = programWith(c.entries);
    for (const auto& [address, name] : c.renamed) {
      program->labels.records[static_cast<size_t>(findLabelByAddress(program->labels, address))].name =
          makeLabelName(name);
    }
    EXPECT_EQ(heldEntryPoints(*program), c.held);
  }
}

TEST(EntryLabels, NamesCountInHexAndRepeatAfter256) {
  std::vector<Given> many;
  for (int32_t k = 0; k < 258; ++k) many.push_back({static_cast<uint16_t>(0x1000 + 3 * k), true});
  auto program = programWith(many);
  EXPECT_EQ(nameAt(*program, 0x1000), "Entry00");
  EXPECT_EQ(nameAt(*program, 0x1000 + 3 * 10), "Entry0A");
  EXPECT_EQ(nameAt(*program, 0x1000 + 3 * 255), "EntryFF");
  EXPECT_EQ(nameAt(*program, 0x1000 + 3 * 256), "Entry00");
  EXPECT_EQ(heldEntryPoints(*program).size(), 258u);
}

// A project's labels give its entry points back, each at its own index;
// a name that only looks like one is a label like any other.
TEST(EntryLabels, LabelsGiveTheEntryPointsBack) {
  auto program = programWith({{0x3000, true}, {0x1000, true}, {0x2000, true}, {0x3000, true}});
  addLabel(program->labels, 0x4000, "Entry0a");
  addLabel(program->labels, 0x4001, "Entry123");
  addLabel(program->labels, 0x4002, "EntryG0");
  addLabel(program->labels, 0x4003, "entry05");

  Program loaded;
  loaded.labels = program->labels;
  loaded.entryPoints = entryPointsFromLabels(loaded.labels);
  // Entry00 at $3000 was taken by Entry03: its index holds $0000 and no name.
  EXPECT_EQ(loaded.entryPoints, (std::vector<uint16_t>{0x0000, 0x1000, 0x2000, 0x3000}));
  EXPECT_EQ(heldEntryPoints(loaded), heldEntryPoints(*program));
  EXPECT_TRUE(entryPointsFromLabels(LabelTable{}).empty());
}

}  // namespace
}  // namespace morva
