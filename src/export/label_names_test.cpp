#include "export/label_names.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "trace/builtin_labels.h"
#include "trace/labels.h"

namespace morva {
namespace {

struct NameCase {
  std::string stored;
  const char* tass;
  const char* acme;
  const char* ca65;
};

// Each name alone in a table, at $1234.
const NameCase kNames[] = {
    {"Loop", "Loop", "Loop", "Loop"},
    {"a", "l_1234", "l_1234", "l_1234"},
    {"X", "l_1234", "l_1234", "l_1234"},
    {"lda", "l_1234", "l_1234", "l_1234"},
    {"LDA", "l_1234", "l_1234", "l_1234"},
    {"1st", "l_1234", "l_1234", "l_1234"},
    {"my label", "l_1234", "l_1234", "l_1234"},
    // A leading "_" makes a local label in 64tass; ACME and ca65 take it.
    {"_local", "l_1234", "_local", "_local"},
    {"_main", "l_1234", "_main", "_main"},
    {"__STARTUP_LOAD__", "l_1234", "__STARTUP_LOAD__", "__STARTUP_LOAD__"},
    {"_", "l_1234", "_", "_"},
    {"_a b", "l_1234", "l_1234", "l_1234"},
    {"__STACKSIZE__", "l_1234", "__STACKSIZE__", "l_1234"},  // the ca65 source defines it
    {"a.b", "l_1234", "l_1234", "l_1234"},
    {std::string("ab\x01", 3), "l_1234", "l_1234", "l_1234"},
    {"caf\x82", "l_1234", "l_1234", "l_1234"},
    {"", "l_1234", "l_1234", "l_1234"},
    {"gne", "l_1234", "gne", "gne"},    // a 64tass long branch
    {"sin", "sin", "l_1234", "sin"},    // an ACME function
    {"z", "z", "z", "l_1234"},          // a ca65 address size
    {"x_1", "x_1", "x_1", "x_1"},
};

TEST(LabelNamesTest, NamesADialectRefusesAreRenamedByAddress) {
  for (const NameCase& c : kNames) {
    LabelTable table;
    addLabel(table, 0x1234, "tmp");
    table.records[0].name = makeLabelName(c.stored);
    const char* want[] = {c.tass, c.acme, c.ca65};
    const Dialect* dialects[] = {&dialect64tass(), &dialectAcme(), &dialectCa65()};
    for (int d = 0; d < 3; ++d) {
      const std::vector<ExportName> names = exportNames(table, *dialects[d]);
      ASSERT_EQ(names.size(), 1u);
      EXPECT_EQ(names[0].name, want[d]) << "\"" << c.stored << "\" in " << dialects[d]->name;
      EXPECT_EQ(names[0].renamed, names[0].name != c.stored);
      EXPECT_EQ(names[0].original, c.stored);
    }
  }
}

TEST(LabelNamesTest, CollisionsAreRenamedAndNeverTakeAKeptName) {
  LabelTable table;
  addLabel(table, 0x1000, "Loop");
  addLabel(table, 0x1001, "LOOP");
  addLabel(table, 0x1002, "bad name");
  addLabel(table, 0x1003, "l_1002");  // the name the bad one would get
  std::vector<std::string> tass, acme;
  for (const ExportName& n : exportNames(table, dialect64tass())) tass.push_back(n.name);
  for (const ExportName& n : exportNames(table, dialectAcme())) acme.push_back(n.name);
  // 64tass ignores case: "LOOP" is "Loop" there.
  EXPECT_EQ(tass, (std::vector<std::string>{"Loop", "l_1001", "l_1002_2", "l_1002"}));
  EXPECT_EQ(acme, (std::vector<std::string>{"Loop", "LOOP", "l_1002_2", "l_1002"}));
}

TEST(LabelNamesTest, BuiltinNamesAreKnownUntilTheUserRenamesThem) {
  Workspace ws;
  loadBuiltinLabels(ws);
  const int32_t chrout = findLabelByAddress(ws.program.labels, 0xFFD2);
  std::vector<ExportName> names = exportNames(ws.program.labels, dialect64tass());
  EXPECT_TRUE(names[static_cast<size_t>(chrout)].builtin);
  ws.program.labels.records[static_cast<size_t>(chrout)].name = makeLabelName("print");
  names = exportNames(ws.program.labels, dialect64tass());
  EXPECT_FALSE(names[static_cast<size_t>(chrout)].builtin);
  EXPECT_EQ(names[static_cast<size_t>(chrout)].name, "print");
}

}  // namespace
}  // namespace morva
