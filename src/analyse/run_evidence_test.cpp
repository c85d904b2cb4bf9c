#include "analyse/run_evidence.h"

#include <vector>

#include "workspace_fixture.h"

namespace morva {
namespace {

// The program $1000-$10FF: at $1040 a routine of 8 bytes that the run
// copies to $C000 and runs there.
class RunEvidenceTest : public WorkspaceTest {
 protected:
  void SetUp() override {
    WorkspaceTest::SetUp();
    load(0x1000, std::vector<int>(0x100, 0), kClassHexDump);
    place(0x1040, kRoutine, kClassHexDump);
    run.seen.assign(kAddressSpace, 0);
    run.memory.assign(ws.program.memory.begin(), ws.program.memory.end());
    run.cycles = 1234;
    run.stopAddress = 0xE147;
    run.stop = StopReason::kReturnedToBasic;
  }
  // lda #1 / sta $d020 / inx / rts, and a byte after it.
  const std::vector<int> kRoutine = {0xA9, 0x01, 0x8D, 0x20, 0xD0, 0xE8, 0x60, 0xFF};
  void copyTo(int32_t at) {
    for (size_t k = 0; k < kRoutine.size(); ++k) run.memory[at + k] = static_cast<uint8_t>(kRoutine[k]);
    for (int32_t s : {0, 2, 5, 6}) run.seen[static_cast<size_t>(at + s)] |= kSeenExecuted | kSeenWrittenBeforeExecuted;
  }
  RunRecord run;
  RunEvidence evidence;
};

TEST_F(RunEvidenceTest, CodeThatRanElsewhereCountsWhereItStandsInTheProgram) {
  copyTo(0xC000);
  addRun(evidence, run, makeCodeMap(ws.program));
  for (int32_t s : {0x1040, 0x1042, 0x1045, 0x1046}) EXPECT_NE(evidence.seen[s] & kSeenExecuted, 0) << hex4(s);
  EXPECT_EQ(evidence.seen[0x1041] & kSeenExecuted, 0);
  EXPECT_EQ(evidence.copies, 1);
  EXPECT_EQ(evidence.regions, (std::vector<Region>{{0x1040, 0x1046, 0xC000}}));
  EXPECT_EQ(evidence.report, (std::vector<std::string>{"run: 1234 cycles, stopped at $E147: returned to BASIC"}));
}

TEST_F(RunEvidenceTest, ACopyThatStandsTwiceInTheProgramOrWasChangedIsNotPlaced) {
  place(0x1080, kRoutine, kClassHexDump);
  copyTo(0xC000);
  addRun(evidence, run, makeCodeMap(ws.program));
  EXPECT_EQ(evidence.copies, 0);
  EXPECT_EQ(evidence.seen[0x1040], 0);

  RunEvidence second;
  setClass(ws, 0x1080, kClassHexDump);
  for (int32_t a = 0x1080; a < 0x1088; ++a) writeByte(ws, a, 0);
  run.memory[0xC001] = 0x02;  // lda #2 ran: the copy was changed
  addRun(second, run, makeCodeMap(ws.program));
  EXPECT_EQ(second.copies, 0);
  EXPECT_TRUE(second.regions.empty());
}

TEST_F(RunEvidenceTest, ProgramBytesWrittenOverBeforeTheyRanAreNotItsCode) {
  run.seen[0x1040] = kSeenExecuted | kSeenWritten | kSeenWrittenBeforeExecuted;  // another opcode ran there
  run.memory[0x1040] = 0xA2;
  run.seen[0x1042] = kSeenExecuted | kSeenWrittenBeforeExecuted;  // sta $d020 became sta $d021
  run.memory[0x1043] = 0x21;
  run.seen[0x1045] = kSeenExecuted | kSeenWrittenBeforeExecuted;  // the same inx written back
  addRun(evidence, run, makeCodeMap(ws.program));
  EXPECT_EQ(evidence.seen[0x1040] & kSeenExecuted, 0);
  EXPECT_EQ(evidence.seen[0x1042] & kSeenExecuted, 0);
  EXPECT_NE(evidence.seen[0x1045] & kSeenExecuted, 0);
}

TEST_F(RunEvidenceTest, InlineDataAfterAJsr) {
  struct Case {
    const char* name;
    std::vector<int32_t> executed;
    std::vector<int32_t> read;
    bool found;
  };
  // jsr $1080 at $1000; bytes $1003-$1005; $1006 after them.
  const Case cases[] = {
      {"skipped and read", {0x1000, 0x1006, 0x1080}, {0x1003, 0x1004, 0x1005}, true},
      {"one byte not read", {0x1000, 0x1006, 0x1080}, {0x1003, 0x1005}, false},
      {"returns right after", {0x1000, 0x1003, 0x1080}, {}, false},
      {"nothing runs after it", {0x1000, 0x1080}, {0x1003, 0x1004, 0x1005}, false},
  };
  place(0x1000, {0x20, 0x80, 0x10}, kClassAsm);
  for (const Case& c : cases) {
    RunEvidence e;
    for (int32_t a : c.executed) e.seen[static_cast<size_t>(a)] |= kSeenExecuted;
    for (int32_t a : c.read) e.seen[static_cast<size_t>(a)] |= kSeenRead;
    const std::vector<InlineData> found = findInlineData(makeCodeMap(ws.program), e);
    ASSERT_EQ(found.size(), c.found ? 1u : 0u) << c.name;
    if (c.found) {
      EXPECT_EQ(found[0].call, 0x1000);
      EXPECT_EQ(found[0].first, 0x1003);
      EXPECT_EQ(found[0].last, 0x1005);
    }
  }
}

}  // namespace
}  // namespace morva
