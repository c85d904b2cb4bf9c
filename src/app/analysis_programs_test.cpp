// The analysis on the pattern programs of tests/programs/analyse: each is
// loaded as morva-export +a loads it (launcher scan, trace, analysis), and
// every region of its .expect file must end with its class, every entry
// must be code with a label.
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/export_run.h"
#include "app/headless.h"
#include "trace/labels.h"

namespace morva {
namespace {

const std::string kFolder = MORVA_SOURCE_DIR "/tests/programs/analyse/";

struct Region {
  int32_t first;
  int32_t last;
  std::string cls;
  std::string what;
};

struct Entry {
  int32_t address;
  std::string foundBy;  // the steps, comma-separated
  std::string name;
};

struct Expectation {
  std::vector<Region> regions;
  std::vector<Entry> entries;
};

Expectation readExpectation(const std::string& path) {
  Expectation e;
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream words(line);
    std::string kind;
    words >> kind;
    std::string rest;
    if (kind == "region") {
      std::string first, last, cls;
      words >> first >> last >> cls;
      std::getline(words, rest);
      e.regions.push_back({std::stoi(first, nullptr, 16), std::stoi(last, nullptr, 16), cls, rest});
    } else if (kind == "entry") {
      std::string address, foundBy;
      words >> address >> foundBy;
      std::getline(words, rest);
      e.entries.push_back({std::stoi(address, nullptr, 16), foundBy, rest});
    }
  }
  return e;
}

// The classes a region may end with.
bool classFits(const std::string& expected, ByteClass cls) {
  if (expected == "basic") return cls == kClassBasic;
  if (expected == "code") return cls == kClassAsm;
  if (expected == "word") return cls == kClassWordDump;
  if (expected == "hex") return cls == kClassHexDump;
  return expected == "data" && cls != kClassAsm;
}

class AnalysisProgramTest : public ::testing::TestWithParam<std::string> {};

TEST_P(AnalysisProgramTest, EndsWithTheClassesOfItsRegions) {
  const std::string name = GetParam();
  const Expectation expected = readExpectation(kFolder + name + ".expect");
  ASSERT_FALSE(expected.regions.empty()) << name;

  auto ws = std::make_unique<Workspace>();
  const HeadlessStart start = startHeadless(*ws, "+a", kFolder + name + ".prg");
  ASSERT_EQ(start.status, kExitOk) << start.message;
  ASSERT_FALSE(start.analysis.empty());
  EXPECT_EQ(ws->program.startAddress, expected.regions.front().first);
  EXPECT_EQ(ws->program.endAddress, expected.regions.back().last);
  for (const Region& r : expected.regions) {
    for (int32_t a = r.first; a <= r.last; ++a) {
      const ByteClass cls = readClass(*ws, a);
      if (!classFits(r.cls, cls)) {
        ADD_FAILURE() << name << ": $" << hex4(a) << " is " << className(cls) << ", not " << r.cls << " ("
                      << r.what << ")";
        break;
      }
    }
  }
  for (const Entry& e : expected.entries) {
    EXPECT_EQ(readClass(*ws, e.address), kClassAsm) << name << ": entry" << e.name;
    EXPECT_GE(findLabelByAddress(ws->program.labels, e.address), 0) << name << ": entry" << e.name;
  }
}

INSTANTIATE_TEST_SUITE_P(Programs, AnalysisProgramTest,
                         ::testing::Values("word_table", "split_table", "rts_table", "pair_irq", "pair_nmi",
                                           "pair_hwvec", "pair_jmp", "pair_ax", "jump_table", "inline_string",
                                           "copied_code", "dead_code", "raster_branch", "key_branch", "table_entry",
                                           "brk_monitor", "plausible_data", "sys_expression", "irq_counts",
                                           "basic_unpack", "wild_unpacker"),
                         [](const ::testing::TestParamInfo<std::string>& p) { return p.param; });

// Without +a (and with -a) the start-up is the trace alone.
TEST(AnalysisSwitchTest, MinusAIsTheTraceAlone) {
  auto plain = std::make_unique<Workspace>();
  auto minus = std::make_unique<Workspace>();
  auto plus = std::make_unique<Workspace>();
  const std::string program = kFolder + "word_table.prg";
  const HeadlessStart a = startHeadless(*plain, "", program);
  const HeadlessStart b = startHeadless(*minus, "-a", program);
  startHeadless(*plus, "+a", program);
  EXPECT_TRUE(a.analysis.empty());
  EXPECT_TRUE(b.analysis.empty());
  EXPECT_EQ(plain->program.classes, minus->program.classes);
  EXPECT_NE(plain->program.classes, plus->program.classes);
}

TEST(AnalysisSwitchTest, MorvaExportReportsOnStandardError) {
  std::ostringstream out;
  std::ostringstream err;
  const int status = runExport({"+a", "--format=text", kFolder + "dead_code.prg"}, out, err, false);
  EXPECT_EQ(status, kExportOk);
  const std::string report = err.str();
  const std::string first = report.substr(0, report.find('\n'));
  // unused (6 bytes), entries (9) and unused2 (6), from gaps alone.
  EXPECT_EQ(first, "analysis: 21 code bytes beyond the trace (0 run, 0 explored, 0 tables, 0 pointers, 21 gaps), "
                   "2 entry points");
  EXPECT_NE(out.str().find("jmp $S0842"), std::string::npos) << out.str();
}

}  // namespace
}  // namespace morva
