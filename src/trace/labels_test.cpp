#include "trace/labels.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "core/workspace.h"

namespace morva {
namespace {

std::string nameAt(const LabelTable& t, int32_t i) { return trimmedName(t.records[static_cast<size_t>(i)]); }

// The table must be strictly sorted with empty records after the labels.
void expectWellFormed(const LabelTable& t) {
  ASSERT_GE(t.count, 0);
  ASSERT_LE(t.count, kLabelRecords);
  for (int32_t i = 1; i < t.count; ++i) {
    ASSERT_LT(t.records[static_cast<size_t>(i) - 1].address, t.records[static_cast<size_t>(i)].address) << i;
  }
  for (int32_t i = t.count; i < kLabelRecords; ++i) {
    ASSERT_EQ(t.records[static_cast<size_t>(i)].address, kEmptyLabelAddress) << i;
  }
}

class LabelTableTest : public ::testing::Test {
 protected:
  std::unique_ptr<LabelTable> table = std::make_unique<LabelTable>();
  LabelTable& t = *table;
  void SetUp() override { clearLabels(t); }
};

TEST_F(LabelTableTest, EmptyNameGetsLPlusAddress) {
  EXPECT_TRUE(addLabel(t, 0xC000, ""));
  EXPECT_EQ(t.count, 1);
  EXPECT_EQ(t.records[0].address, 0xC000);
  EXPECT_EQ(std::string(t.records[0].name.data(), 16), "LC000           ");
  addLabel(t, 0x0810, "");
  EXPECT_EQ(nameAt(t, 0), "L0810");
}

TEST_F(LabelTableTest, FirstLabelOfAnAddressWins) {
  addLabel(t, 0x1000, "first");
  addLabel(t, 0x1000, "second");
  addLabel(t, 0x1000, "");
  EXPECT_EQ(t.count, 1);
  EXPECT_EQ(nameAt(t, 0), "first");
}

TEST_F(LabelTableTest, NamesArePaddedOrCutToSixteen) {
  addLabel(t, 1, "abcdefghijklmnopqrstuvwxyz");
  addLabel(t, 2, "Ab c");
  EXPECT_EQ(std::string(t.records[0].name.data(), 16), "abcdefghijklmnop");
  EXPECT_EQ(std::string(t.records[1].name.data(), 16), "Ab c            ");
}

TEST_F(LabelTableTest, InsertBelowLowestMovesEveryLabelUp) {
  addLabel(t, 0x2000, "two");
  addLabel(t, 0x3000, "three");
  addLabel(t, 0x1000, "one");
  ASSERT_EQ(t.count, 3);
  EXPECT_EQ(nameAt(t, 0), "one");
  EXPECT_EQ(nameAt(t, 1), "two");
  EXPECT_EQ(nameAt(t, 2), "three");
  expectWellFormed(t);
}

TEST_F(LabelTableTest, StaysSortedLikeAMapUnderRandomInserts) {
  std::mt19937 rng(7);
  std::map<int32_t, std::string> reference;
  for (int k = 0; k < 2500; ++k) {
    const int32_t address = static_cast<int32_t>(rng() % 65536);
    const std::string name = std::string("n").append(std::to_string(k));
    addLabel(t, address, name);
    reference.emplace(address, name);  // keeps the first name too
  }
  expectWellFormed(t);
  ASSERT_EQ(t.count, static_cast<int32_t>(reference.size()));
  int32_t i = 0;
  for (const auto& [address, name] : reference) {
    EXPECT_EQ(t.records[static_cast<size_t>(i)].address, address);
    EXPECT_EQ(nameAt(t, i), name);
    ++i;
  }
}

TEST_F(LabelTableTest, FindByAddressInASmallTable) {
  addLabel(t, 0x1000, "a");
  addLabel(t, 0x2000, "b");
  addLabel(t, 0x3000, "c");
  struct Case {
    int32_t address;
    int32_t index;
  } cases[] = {{0x1000, 0}, {0x2000, 1}, {0x3000, 2}, {0x0FFF, -1}, {0x3001, -1},
               {0x2800, -1}, {0x1001, -1}, {0x2FFF, -1}, {-1, -1},    {65536, -1}};
  for (const auto& c : cases) EXPECT_EQ(findLabelByAddress(t, c.address), c.index) << c.address;
}

TEST_F(LabelTableTest, FindByAddressInEmptyAndOneLabelTables) {
  EXPECT_EQ(findLabelByAddress(t, 0), -1);
  EXPECT_EQ(findLabelByAddress(t, 65536), -1);
  addLabel(t, 0xD020, "");
  EXPECT_EQ(findLabelByAddress(t, 0xD020), 0);
  EXPECT_EQ(findLabelByAddress(t, 0xD021), -1);
  EXPECT_EQ(findLabelByAddress(t, 0xD01F), -1);
}

// For many table sizes, around the powers of two and up to a full table,
// every address of the C64 is looked up and compared with the truth.  Sizes
// above 2048 make the search probe records past count, up to the last record.
TEST_F(LabelTableTest, FindByAddressAgreesWithAScanForEverySize) {
  for (int32_t n : {1, 2, 3, 4, 5, 7, 8, 9, 100, 1023, 1024, 1025, 2047, 2048, 2049, 2050, 2999, 3000}) {
    clearLabels(t);
    // Spread the labels over the address space, with gaps between them.
    for (int32_t k = 0; k < n; ++k) ASSERT_TRUE(addLabel(t, 5 + k * 21, ""));
    ASSERT_EQ(t.count, n);
    for (int32_t address = 0; address < 65536; ++address) {
      const bool isLabel = address >= 5 && (address - 5) % 21 == 0 && (address - 5) / 21 < n;
      const int32_t expected = isLabel ? (address - 5) / 21 : -1;
      ASSERT_EQ(findLabelByAddress(t, address), expected) << "size " << n << " address " << address;
    }
  }
}

// The index answers as a scan of the records does, for every address:
// tables in order (labels at both ends of the address space, 64 in a row
// filling one word of its bits, a full table) and tables out of order,
// where the last record of an address wins and one outside the address
// space is in no answer.
TEST_F(LabelTableTest, IndexByAddressAgreesWithAScanOfTheRecords) {
  const struct {
    const char* what;
    std::vector<int32_t> addresses;  // of records 0, 1, ... as they stand
  } cases[] = {
      {"empty", {}},
      {"both ends", {0x0000, 0x003F, 0x0040, 0xFFC0, 0xFFFF}},
      {"a whole word", [] {
         std::vector<int32_t> v;
         for (int32_t a = 0x1000; a < 0x1040; ++a) v.push_back(a);
         v.push_back(0x1041);
         return v;
       }()},
      {"full", [] {
         std::vector<int32_t> v;
         for (int32_t k = 0; k < kMaxLabels; ++k) v.push_back(k * 21 + 3);
         return v;
       }()},
      {"out of order", {0x2000, 0x1000, 0x3000}},
      {"twice", {0x1000, 0x2000, 0x2000}},
      {"outside", {-1, 0x1000, 0x10000, 0x0800}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    clearLabels(t);
    for (size_t i = 0; i < c.addresses.size(); ++i) t.records[i].address = c.addresses[i];
    t.count = static_cast<int32_t>(c.addresses.size());
    std::vector<int16_t> expected(kAddressSpace, -1);
    for (size_t i = 0; i < c.addresses.size(); ++i) {
      const int32_t a = c.addresses[i];
      if (a >= 0 && a < kAddressSpace) expected[static_cast<size_t>(a)] = static_cast<int16_t>(i);
    }
    const LabelIndex index = labelIndexByAddress(t);
    for (size_t address = 0; address < kAddressSpace; ++address) {
      ASSERT_EQ(index[address], expected[address]) << address;
    }
  }
  EXPECT_EQ(LabelIndex()[0x1234], -1);
}

TEST_F(LabelTableTest, FullTableDropsNewLabelsAndTouchesNothingElse) {
  for (int32_t k = 0; k < kMaxLabels; ++k) ASSERT_TRUE(addLabel(t, 10 + k * 2, ""));
  ASSERT_EQ(t.count, kMaxLabels);
  const LabelRecord last = t.records[kMaxLabels - 1];

  EXPECT_FALSE(addLabel(t, 0, "below"));
  EXPECT_FALSE(addLabel(t, 11, "between"));
  EXPECT_FALSE(addLabel(t, 65535, "above"));
  EXPECT_TRUE(addLabel(t, 10, "again"));  // already named: nothing to drop
  EXPECT_EQ(t.count, kMaxLabels);
  EXPECT_EQ(nameAt(t, 0), "L000A");
  EXPECT_EQ(t.records[kMaxLabels - 1].address, last.address);
  EXPECT_EQ(t.records[kMaxLabels - 1].name, last.name);
  EXPECT_EQ(t.records[kMaxLabels].address, kEmptyLabelAddress);  // the empty record stays
  expectWellFormed(t);

  // Deleting one label makes room again.
  deleteLabel(t, 0);
  EXPECT_TRUE(addLabel(t, 0, "zero"));
  EXPECT_EQ(nameAt(t, 0), "zero");
  EXPECT_EQ(t.count, kMaxLabels);
}

TEST_F(LabelTableTest, FindByNameComparesSixteenCharactersExactly) {
  addLabel(t, 0xFFD2, "kCHROUT");
  addLabel(t, 0x1000, "abcdefghijklmnop");
  addLabel(t, 0x2000, "twin");
  addLabel(t, 0x0100, "twin");
  addLabel(t, 0x3000, "twin");
  struct Case {
    const char* name;
    int32_t index;
  } cases[] = {
      {"kCHROUT", 4},          {"kchrout", -1},         {"kCHROUT   ", 4}, {"kCHROUT                  ", 4},
      {" kCHROUT", -1},        {"kCHROU", -1},          {"abcdefghijklmnopq", 1},
      {"abcdefghijklmno", -1}, {"twin", 0},             {"", -1},          {"missing", -1},
  };
  for (const auto& c : cases) EXPECT_EQ(findLabelByName(t, c.name), c.index) << '"' << c.name << '"';
}

TEST_F(LabelTableTest, FindByNameOfBlankNameMatchesABlankRecord) {
  addLabel(t, 0x1000, "x");
  t.records[0].name.fill(' ');  // a name the editor emptied
  EXPECT_EQ(findLabelByName(t, ""), 0);
  EXPECT_EQ(findLabelByName(t, "   "), 0);
}

TEST_F(LabelTableTest, DeleteShiftsDownAndEmptiesTheOldLastRecord) {
  addLabel(t, 0x1000, "a");
  addLabel(t, 0x2000, "b");
  addLabel(t, 0x3000, "c");
  deleteLabel(t, 1);
  ASSERT_EQ(t.count, 2);
  EXPECT_EQ(nameAt(t, 0), "a");
  EXPECT_EQ(nameAt(t, 1), "c");
  EXPECT_EQ(t.records[1].address, 0x3000);
  EXPECT_EQ(t.records[2].address, kEmptyLabelAddress);
  EXPECT_EQ(findLabelByAddress(t, 0x2000), -1);
  EXPECT_EQ(findLabelByAddress(t, 0x3000), 1);
}

TEST_F(LabelTableTest, DeleteOutsideTheLabelsChangesNothing) {
  addLabel(t, 0x1000, "a");
  for (int32_t index : {-1, 1, 2, 3000, 3001, -100}) {
    deleteLabel(t, index);
    EXPECT_EQ(t.count, 1) << index;
  }
  deleteLabel(t, 0);
  EXPECT_EQ(t.count, 0);
  EXPECT_EQ(t.records[0].address, kEmptyLabelAddress);
  deleteLabel(t, 0);
  EXPECT_EQ(t.count, 0);
}

TEST_F(LabelTableTest, DeleteTheLastRecordOfAFullTable) {
  for (int32_t k = 0; k < kMaxLabels; ++k) addLabel(t, k, "");
  deleteLabel(t, kMaxLabels - 1);
  EXPECT_EQ(t.count, kMaxLabels - 1);
  EXPECT_EQ(t.records[kMaxLabels - 1].address, kEmptyLabelAddress);
  expectWellFormed(t);
}

TEST_F(LabelTableTest, ClearEmptiesEveryRecord) {
  for (int32_t k = 0; k < 50; ++k) addLabel(t, k * 3, "");
  clearLabels(t);
  EXPECT_EQ(t.count, 0);
  expectWellFormed(t);
  EXPECT_EQ(findLabelByAddress(t, 0), -1);
  EXPECT_EQ(findLabelByName(t, "L0000"), -1);
}

TEST(MoveLabelTest, KeepsTheTableSorted) {
  auto ws = std::make_unique<Workspace>();
  for (int32_t a : {0x1000, 0x2000, 0x3000, 0x4000}) {
    std::string name(1, 'L');
    name += hex4(a);
    addLabel(ws->program.labels, a, name);
  }
  EXPECT_TRUE(moveLabel(ws->program.labels, 0, 0x3500));
  EXPECT_TRUE(moveLabel(ws->program.labels, 3, 0x0500));
  const std::vector<int32_t> want = {0x0500, 0x2000, 0x3000, 0x3500};
  for (size_t i = 0; i < want.size(); ++i) EXPECT_EQ(ws->program.labels.records[i].address, want[i]);
  EXPECT_EQ(trimmedName(ws->program.labels.records[3]), "L1000");
  EXPECT_EQ(trimmedName(ws->program.labels.records[0]), "L4000");
  EXPECT_FALSE(moveLabel(ws->program.labels, 0, 0x2000));
  EXPECT_FALSE(moveLabel(ws->program.labels, 0, 0x10000));
  EXPECT_FALSE(moveLabel(ws->program.labels, 0, -1));
  EXPECT_FALSE(moveLabel(ws->program.labels, 4, 0x6000));
}

}  // namespace
}  // namespace morva
