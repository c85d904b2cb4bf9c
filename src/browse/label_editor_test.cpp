#include "browse/label_editor.h"

#include <algorithm>

#include "browse_fixture.h"
#include "trace/entry_labels.h"

namespace morva {
namespace {

class LabelEditorTest : public BrowseTest {
 protected:
  void SetUp() override {
    BrowseTest::SetUp();
    loadRange(0x0801, 0x0800, kClassHexDump);
    label(0x080D, "S080D");
    label(0x0A00, "S0A00");
    label(0x1000, "S1000");
    label(0xFFD2, "kCHROUT");
  }
  void edit(const std::vector<std::string>& keys) {
    showPage(ws.program.startAddress);
    script(keys);
    editLabels(ws);
  }
  std::vector<std::pair<int32_t, std::string>> table() const {
    std::vector<std::pair<int32_t, std::string>> out;
    for (int32_t i = 0; i < ws.program.labels.count; ++i) {
      out.emplace_back(ws.program.labels.records[static_cast<size_t>(i)].address,
                       trimmedName(ws.program.labels.records[static_cast<size_t>(i)]));
    }
    return out;
  }
  void expectSortedAndFound() {
    for (int32_t i = 0; i < ws.program.labels.count; ++i) {
      const int32_t a = ws.program.labels.records[static_cast<size_t>(i)].address;
      if (i > 0) {
        EXPECT_GT(a, ws.program.labels.records[static_cast<size_t>(i) - 1].address);
      }
      EXPECT_EQ(findLabelByAddress(ws.program.labels, a), i);
    }
    EXPECT_EQ(ws.program.labels.records[static_cast<size_t>(ws.program.labels.count)].address, kEmptyLabelAddress);
  }
};

using Table = std::vector<std::pair<int32_t, std::string>>;

struct EditCase {
  const char* name;
  std::vector<std::string> keys;
  Table after;         // empty: the table as it was
  const char* row48;   // message, or "" when none is checked
};

TEST_F(LabelEditorTest, CreateEditDeleteAndRefusals) {
  const Table base = table();
  auto changed = [&](int32_t removeAt, std::pair<int32_t, std::string> add) {
    Table t;
    for (const auto& e : base) {
      if (e.first != removeAt) t.push_back(e);
    }
    if (add.first >= 0) t.push_back(add);
    std::sort(t.begin(), t.end());
    return t;
  };
  const std::vector<EditCase> cases = {
      {"create", {"c", "=C000", "=start"}, changed(-1, {0xC000, "start"}), ""},
      {"create lower-case digits", {"c", "=c001", "=x"}, changed(-1, {0xC001, "x"}), ""},
      {"create at a labelled address", {"c", "=1000", "=other"}, {}, ""},
      {"create with an empty name", {"c", "=C000", "="}, {}, ""},
      {"create with an empty address", {"c", "="}, {}, ""},
      {"create with three digits", {"c", "=C00"}, {}, "Address 'C00' is not four hex digits"},
      {"create with a dollar", {"c", "=$C000"}, {}, "Address '$C000' is not four hex digits"},
      {"rename", {"e", "=S080D", "=main", "="}, changed(0x080D, {0x080D, "main"}), ""},
      {"rename by address", {"e", "=$080D", "=main", "="}, changed(0x080D, {0x080D, "main"}), ""},
      {"rename to 20 characters", {"e", "=S080D", "=abcdefghijklmnopqrst", "="},
       changed(0x080D, {0x080D, "abcdefghijklmnop"}), ""},
      {"move up the table", {"e", "=S080D", "=", "=0B00"}, changed(0x080D, {0x0B00, "S080D"}), ""},
      {"move down the table", {"e", "=S0A00", "=", "=0100"}, changed(0x0A00, {0x0100, "S0A00"}), ""},
      {"rename and move", {"e", "=S0A00", "=tab", "=FFFF"}, changed(0x0A00, {0xFFFF, "tab"}), ""},
      {"move onto another label", {"e", "=S080D", "=main", "=1000"}, {}, "Address $1000 already has a label"},
      {"move to a bad address", {"e", "=S080D", "=main", "=9"}, {}, "Address '9' is not four hex digits"},
      {"edit a label outside the program", {"e", "=kCHROUT"}, {}, "Label 'kCHROUT' (FFD2)is outside program"},
      {"edit an address without a label", {"e", "=$0900"}, {}, ""},
      {"delete", {"d", "=S080D"}, changed(0x080D, {-1, ""}), ""},
      {"delete an address without a label", {"d", "=$0900"}, {}, ""},
      {"delete outside the program", {"d", "=kCHROUT"}, {}, "Label 'kCHROUT' (FFD2)is outside program"},
      {"other menu key", {"C"}, {}, ""},
      {"esc in the menu", {kKeyEsc}, {}, ""},
  };
  for (const EditCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Start from the same table every time.
    clearLabels(ws.program.labels);
    for (const auto& e : base) label(e.first, e.second);
    edit(c.keys);
    EXPECT_EQ(backend.keysLeft(), 0u);
    EXPECT_EQ(table(), c.after.empty() ? base : c.after);
    if (*c.row48) {
      EXPECT_EQ(row(48), c.row48);
    }
    expectSortedAndFound();
  }
}

// An entry point lasts while its label keeps its name, as the project
// file keeps it: renaming, moving or deleting Entry00 ends it with a
// message, and the analysis no longer starts there.
TEST_F(LabelEditorTest, AnEntryPointEndsWhenItsLabelLosesItsName) {
  const char* const lost = "$080D is no longer an entry point: its label is no longer Entry00";
  const EditCase cases[] = {
      {"rename", {"e", "=Entry00", "=main", "="}, {}, lost},
      {"move", {"e", "=Entry00", "=", "=0900"}, {}, lost},
      {"delete", {"d", "=Entry00"}, {}, lost},
      {"move the other one", {"e", "=Entry01", "=", "=0B00"}, {},
       "$0A00 is no longer an entry point: its label is no longer Entry01"},
  };
  auto twoEntryPoints = [&] {
    ws.program.entryPoints.clear();
    clearLabels(ws.program.labels);
    label(0x080D, "S080D");
    label(0x0A00, "S0A00");
    nameEntryPoint(ws.program, 0x080D);
    nameEntryPoint(ws.program, 0x0A00);
  };
  for (const EditCase& c : cases) {
    SCOPED_TRACE(c.name);
    twoEntryPoints();
    edit(c.keys);
    EXPECT_EQ(row(48), c.row48);
    EXPECT_EQ(heldEntryPoints(ws.program).size(), 1u);
  }
  // Renamed to its own name: it stays, and nothing is said.
  twoEntryPoints();
  edit({"e", "=Entry01", "=Entry01", "="});
  EXPECT_EQ(heldEntryPoints(ws.program), (std::vector<uint16_t>{0x080D, 0x0A00}));
  EXPECT_NE(row(48), "$0A00 is no longer an entry point: its label is no longer Entry01");
}

// $0900-$091F runs at $C000: a run address the rows show names the row.
TEST_F(LabelEditorTest, RunAddressesOfARegionNameItsRows) {
  ws.program.regions = {{0x0900, 0x091F, 0xC000}};
  label(0x0904, "S0904");
  const Table base = table();
  auto with = [&](std::initializer_list<std::pair<int32_t, std::string>> changes, int32_t removeAt) {
    Table t;
    for (const auto& e : base) {
      if (e.first != removeAt) t.push_back(e);
    }
    t.insert(t.end(), changes);
    std::sort(t.begin(), t.end());
    return t;
  };
  const std::vector<EditCase> cases = {
      {"create at a run address", {"c", "=C010", "=inside"}, with({{0x0910, "inside"}}, -1), ""},
      {"create past the region's run addresses", {"c", "=C020", "=after"}, with({{0xC020, "after"}}, -1), ""},
      {"edit by run address", {"e", "=$C004", "=print", "="}, with({{0x0904, "print"}}, 0x0904), ""},
      {"move to a run address", {"e", "=S0904", "=", "=C008"}, with({{0x0908, "S0904"}}, 0x0904), ""},
      {"delete by run address", {"d", "=$C004"}, with({}, 0x0904), ""},
  };
  for (const EditCase& c : cases) {
    SCOPED_TRACE(c.name);
    clearLabels(ws.program.labels);
    for (const auto& [address, name] : base) label(address, name);
    edit(c.keys);
    EXPECT_EQ(backend.keysLeft(), 0u);
    EXPECT_EQ(table(), c.after);
  }
}

TEST_F(LabelEditorTest, MenuRowAndPromptRows) {
  edit({"e", "=S080D", "=main", "=0900"});
  // The answer on row 50 ends with a line break, which scrolls the screen.
  EXPECT_EQ(row(47), "Address/Label to edit: S080D");
  EXPECT_EQ(row(48), "New name: main");
  EXPECT_EQ(row(49), "New address: $0900");
  edit({"x"});
  EXPECT_EQ(row(48), "Create Edit Delete");
  EXPECT_EQ(colours(48, 18), "F777777F7777F77777");
}

TEST_F(LabelEditorTest, DeletedLabelIsRefusedTheSecondTime) {
  edit({"d", "=S080D"});
  EXPECT_EQ(labelName(0x080D), "<none>");
  edit({"d", "=S080D"});
  EXPECT_EQ(row(48), "Label 'S080D' not found");
}

TEST_F(LabelEditorTest, CreateInAFullTable) {
  clearLabels(ws.program.labels);
  for (int32_t i = 0; i < kMaxLabels; ++i) label(i * 2, "");
  ASSERT_EQ(ws.program.labels.count, kMaxLabels);
  edit({"c", "=C001"});
  EXPECT_EQ(row(48), "Label table full");
  EXPECT_EQ(ws.program.labels.count, kMaxLabels);
  EXPECT_EQ(labelName(0xC001), "<none>");
}

}  // namespace
}  // namespace morva
