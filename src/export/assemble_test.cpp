#include "export/assemble.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace morva {
namespace {

TEST(CompareAssembledTest, IdenticalBytesAreCountedHeaderIncluded) {
  std::string report;
  EXPECT_TRUE(compareAssembled(std::string("\x01\x08\x60", 3), std::string("\x01\x08\x60", 3), 0x0801, 2, report));
  EXPECT_EQ(report, "verified: 3 bytes identical");
}

TEST(CompareAssembledTest, DifferencesNameTheirAddresses) {
  struct Case {
    std::string expected;
    std::string assembled;
    int headerBytes;
    const char* report;
  };
  const std::string program("\x01\x08\xA9\x00\x60", 5);
  std::string changed = program;
  changed[3] = '\x01';
  std::string many(12, '\0');
  const Case cases[] = {
      {program, changed, 2, "verify failed: differs at $0802"},
      {program, std::string("\x00\x08\xA9\x00\x60", 5), 2, "verify failed: differs at load address byte 0"},
      {program, program.substr(0, 4), 2, "verify failed: the assembler wrote 4 bytes, the program has 5"},
      {many, std::string(12, '\1'), 0,
       "verify failed: differs at $0801, $0802, $0803, $0804, $0805"},  // the first five only
  };
  for (const Case& c : cases) {
    std::string report;
    EXPECT_FALSE(compareAssembled(c.expected, c.assembled, 0x0801, c.headerBytes, report));
    EXPECT_EQ(report, c.report);
  }
}

TEST(AssembleSourceTest, AMissingAssemblerNamesItsPackage) {
  const char* path = std::getenv("PATH");
  const std::string saved = path ? path : "";
  setenv("PATH", "/nonexistent", 1);
  std::string output;
  std::string reason;
  const AssembleOutcome outcome = assembleSource(dialectCa65(), false, "", output, reason);
  setenv("PATH", saved.c_str(), 1);
  EXPECT_EQ(outcome, AssembleOutcome::kMissing);
  EXPECT_EQ(reason, "cl65 is not installed (Debian package cc65: apt-get install cc65)");
}

TEST(AssembleSourceTest, ARefusedSourceGivesTheAssemblersMessage) {
  std::string output;
  std::string reason;
  const AssembleOutcome outcome = assembleSource(dialect64tass(), false, "        lda (\n", output, reason);
  if (outcome == AssembleOutcome::kMissing) GTEST_SKIP() << reason;
  EXPECT_EQ(outcome, AssembleOutcome::kFailed);
  EXPECT_NE(reason.find("64tass refused the source"), std::string::npos) << reason;
}

}  // namespace
}  // namespace morva
