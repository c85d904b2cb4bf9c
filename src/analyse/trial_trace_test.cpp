#include "analyse/trial_trace.h"

#include <string>
#include <vector>

#include "case_names.h"
#include "workspace_fixture.h"

namespace morva {
namespace {

// Program $1000-$10FF, Hex Dump; known code at $1080: lda $1234 / rts.
struct TrialCase {
  std::string name;
  std::vector<int> bytes;  // at $1000, or at `at`
  int32_t at;
  TrialRules rules;
  bool accepted;
  int32_t codeBytes;
  std::string refusal;
};

const TrialCase kTrialCases[] = {
    {"rts alone", {0x60}, 0x1000, TrialRules::kProposal, true, 1, ""},
    {"call into the KERNAL", {0x20, 0xD2, 0xFF, 0x60}, 0x1000, TrialRules::kProposal, true, 4, ""},
    {"branch and fall through", {0xD0, 0x01, 0x60, 0x60}, 0x1000, TrialRules::kProposal, true, 4, ""},
    {"undocumented opcode", {0xA9, 0x01, 0x02}, 0x1000, TrialRules::kProposal, false, 0,
     "meets an undocumented opcode"},
    {"BRK", {0xEA, 0x00}, 0x1000, TrialRules::kProposal, false, 0, "meets a BRK"},
    {"branch out of the program", {0xD0, 0x80, 0x60}, 0x1000, TrialRules::kProposal, false, 0,
     "branches out of the program"},
    {"call into RAM outside", {0x20, 0x00, 0xC0, 0x60}, 0x1000, TrialRules::kProposal, false, 0,
     "jumps out of the program into RAM"},
    {"jmp whose operand it patches itself", {0x8D, 0x04, 0x10, 0x4C, 0x00, 0x00}, 0x1000, TrialRules::kProposal,
     true, 6, ""},
    {"jmp onto a known instruction", {0xEA, 0x4C, 0x80, 0x10}, 0x1000, TrialRules::kProposal, true, 4, ""},
    {"jmp inside a known instruction", {0x4C, 0x81, 0x10}, 0x1000, TrialRules::kProposal, false, 0,
     "lands inside a known instruction"},
    {"operand over known code", {0xAD}, 0x107F, TrialRules::kProposal, false, 0, "overlaps code or data"},
    {"runs off the end", {0xEA, 0xEA}, 0x10FE, TrialRules::kProposal, false, 0, "runs out of the program"},
    {"runs into a class of the user's", {0xEA, 0xEA}, 0x1040, TrialRules::kProposal, false, 0, "meets data"},
    {"executed: ends at an undocumented opcode", {0xA9, 0x01, 0x02}, 0x1000, TrialRules::kExecuted, true, 2, ""},
    {"executed: BRK is code", {0xEA, 0x00}, 0x1000, TrialRules::kExecuted, true, 2, ""},
    {"executed: stops before the user's class", {0xEA, 0xEA}, 0x1040, TrialRules::kExecuted, true, 2, ""},
    {"executed: calls into RAM outside", {0x20, 0x00, 0xC0, 0x60}, 0x1000, TrialRules::kExecuted, true, 4, ""},
};

std::ostream& operator<<(std::ostream& os, const TrialCase& c) { return os << c.name; }

class TrialTraceTest : public WorkspaceTest, public ::testing::WithParamInterface<TrialCase> {};

TEST_P(TrialTraceTest, KeepsOrRefuses) {
  const TrialCase& c = GetParam();
  loadRange(0x1000, 0x100, kClassHexDump);
  for (int32_t a = 0x1000; a <= 0x10FF; ++a) writeByte(ws, a, 0xEA);  // nop everywhere else
  place(0x1080, {0xAD, 0x34, 0x12, 0x60}, kClassAsm);
  place(0x1042, {0x00, 0x00}, kClassSprite);
  place(c.at, c.bytes, kClassHexDump);
  CodeMap map = makeCodeMap(ws.program);
  const CodeMap before = map;
  TrialTracer tracer;
  const TrialResult trial = tracer.trace(map, c.at, c.rules);
  EXPECT_EQ(trial.accepted, c.accepted);
  EXPECT_EQ(trial.codeBytes, c.codeBytes);
  EXPECT_EQ(std::string(trial.refusal), c.refusal);
  EXPECT_EQ(map.classes, before.classes);  // a trial changes nothing
  EXPECT_EQ(map.flags, before.flags);
  if (trial.accepted) {
    keepTrial(map, trial);
    for (int32_t s : trial.starts) EXPECT_TRUE(isStart(map, s)) << hex4(s);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, TrialTraceTest, ::testing::ValuesIn(kTrialCases),
                         [](const ::testing::TestParamInfo<TrialCase>& p) { return caseName(p.param.name); });

class CodeMapTest : public WorkspaceTest {};

TEST_F(CodeMapTest, InstructionStartsAsTheListingDecodesEachRun) {
  // Two Asm runs: lda #$01 / rts, then (after a data byte) jsr $1000 / nop.
  load(0x1000, {0xA9, 0x01, 0x60, 0xFF, 0x20, 0x00, 0x10, 0xEA}, kClassAsm);
  setClass(ws, 0x1003, kClassHexDump);
  const CodeMap map = makeCodeMap(ws.program);
  EXPECT_EQ(knownStarts(map), (std::vector<int32_t>{0x1000, 0x1002, 0x1004, 0x1007}));
  EXPECT_TRUE(isOpen(map, 0x1003));
  EXPECT_FALSE(isOpen(map, 0x1001));
  EXPECT_TRUE(hasFlag(map, 0x1000, kMapCalled));
  // A routine starts after data, after an rts, or where code calls it.
  EXPECT_TRUE(isRoutineStart(map, 0x1000));
  EXPECT_FALSE(isRoutineStart(map, 0x1002));
  EXPECT_TRUE(isRoutineStart(map, 0x1004));
  EXPECT_FALSE(isRoutineStart(map, 0x1007));
}

}  // namespace
}  // namespace morva
