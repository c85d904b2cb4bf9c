#include "trace/builtin_labels.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <map>
#include <memory>
#include <string>

#include "trace/labels.h"

namespace morva {
namespace {

TEST(BuiltinLabels, ListIsWellFormedAndGroupedInOrder) {
  const std::string groupOrder = "kvsbzl";
  const std::map<char, int> expectedCounts = {{'k', 39}, {'v', 45}, {'s', 29},
                                              {'b', 216}, {'z', 131}, {'l', 68}};
  std::map<char, int> counts;
  size_t group = 0;
  for (const BuiltinLabel& label : kBuiltinLabels) {
    const size_t length = std::strlen(label.name);
    EXPECT_GE(length, 3u) << label.name;
    EXPECT_LE(length, 13u) << label.name;
    ASSERT_EQ(std::strlen(label.address), 4u) << label.name;
    for (int k = 0; k < 4; ++k) EXPECT_TRUE(std::isxdigit(static_cast<unsigned char>(label.address[k]))) << label.name;
    const char prefix = label.name[0];
    while (group < groupOrder.size() && groupOrder[group] != prefix) ++group;
    ASSERT_LT(group, groupOrder.size()) << "out of order: " << label.name;
    ++counts[prefix];
  }
  EXPECT_EQ(counts, expectedCounts);
}

TEST(BuiltinLabels, GroupsCoverTheirAddressRanges) {
  const std::map<char, std::pair<int32_t, int32_t>> ranges = {
      {'k', {0xFF81, 0xFFF3}}, {'v', {0xD000, 0xD02E}}, {'s', {0xD400, 0xD41C}},
      {'b', {0xA000, 0xE33E}}, {'z', {0x0000, 0x00FF}}, {'l', {0x0100, 0x07F8}}};
  for (const BuiltinLabel& label : kBuiltinLabels) {
    const int32_t address = parseHex4(label.address);
    const auto& range = ranges.at(label.name[0]);
    EXPECT_GE(address, range.first) << label.name;
    EXPECT_LE(address, range.second) << label.name;
  }
}

class LoadedBuiltins : public ::testing::Test {
 protected:
  std::unique_ptr<Workspace> workspace = std::make_unique<Workspace>();
  Workspace& ws = *workspace;
  void SetUp() override {
    clearLabels(ws.program.labels);
    loadBuiltinLabels(ws);
  }
  std::string nameAtAddress(int32_t address) const {
    const int32_t i = findLabelByAddress(ws.program.labels, address);
    return i < 0 ? std::string("<none>") : trimmedName(ws.program.labels.records[static_cast<size_t>(i)]);
  }
};

TEST_F(LoadedBuiltins, TableHoldsOneLabelPerAddressInOrder) {
  ASSERT_EQ(ws.program.labels.count, 525);
  for (int32_t i = 1; i < ws.program.labels.count; ++i) {
    ASSERT_LT(ws.program.labels.records[static_cast<size_t>(i) - 1].address, ws.program.labels.records[static_cast<size_t>(i)].address);
  }
  EXPECT_EQ(ws.program.labels.records[0].address, 0x0000);
  EXPECT_EQ(trimmedName(ws.program.labels.records[0]), "zD6510");
  EXPECT_EQ(ws.program.labels.records[524].address, 0xFFF3);
  EXPECT_EQ(trimmedName(ws.program.labels.records[524]), "kIOBASE");
}

TEST_F(LoadedBuiltins, NamesByAddress) {
  struct Case {
    int32_t address;
    const char* name;
  } cases[] = {
      {0x0007, "zCHARAC"}, {0x0041, "zDATPTR"},  {0xA8A0, "bGOTO"},     {0xFFD2, "kCHROUT"},
      {0xD010, "vSpriteXMSB"}, {0xD012, "vRaster"}, {0xD015, "vSprEnable"}, {0xD017, "vSprExpandY"},
      {0xD011, "<none>"},  {0xD016, "<none>"},   {0xAEF7, "bCHK)"},     {0xAEFA, "bCHK("},
      {0xE33E, "bATNCON"}, {0x07F8, "lSPNTRN"},  {0xD41C, "sVoc3Output"}, {0x0314, "lCINV"},
  };
  for (const auto& c : cases) EXPECT_EQ(nameAtAddress(c.address), c.name) << hex4(c.address);
}

TEST_F(LoadedBuiltins, DroppedSecondNamesAreNotFound) {
  for (const char* dropped : {"zINTEGR", "zINPPTR", "bONGOTO", "ENDDAT"}) {
    EXPECT_EQ(findLabelByName(ws.program.labels, dropped), -1) << dropped;
  }
  EXPECT_EQ(findLabelByName(ws.program.labels, "kCHROUT"), findLabelByAddress(ws.program.labels, 0xFFD2));
}

}  // namespace
}  // namespace morva
