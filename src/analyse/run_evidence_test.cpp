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

TEST_F(RunEvidenceTest, HandlersTheRunWroteIntoTheVectorsAndThatLieInTheProgram) {
  auto setVector = [&](int32_t at, int32_t handler) {
    run.memory[at] = static_cast<uint8_t>(handler);
    run.memory[at + 1] = static_cast<uint8_t>(handler >> 8);
    run.seen[at] |= kSeenWritten;
  };
  setVector(0x0316, 0x1040);  // BRK, into the program
  setVector(0x0318, 0xFE47);  // NMI, the KERNAL's
  setVector(0xFFFE, 0x1040);  // IRQ, the same handler again
  run.memory[0x0314] = 0x50;  // IRQ: in the program, but not written by the run
  run.memory[0x0315] = 0x10;
  addRun(evidence, run, makeCodeMap(ws.program));
  EXPECT_EQ(evidence.handlers, (std::vector<int32_t>{0x1040}));
}

// The branches: bne at $1000 (to $1010), beq at $1020 (to $1030), bcc at
// $10FE (to $1100, past the program's end).
class BranchesNotTakenTest : public RunEvidenceTest {
 protected:
  void SetUp() override {
    RunEvidenceTest::SetUp();
    place(0x1000, {0xD0, 0x0E}, kClassAsm);
    place(0x1020, {0xF0, 0x0E}, kClassHexDump);
    place(0x10FE, {0x90, 0x00}, kClassHexDump);
    for (int32_t a : {0x1000, 0x1002, 0x1020, 0x1030, 0x10FE}) run.seen[static_cast<size_t>(a)] |= kSeenExecuted;
  }
};

TEST_F(BranchesNotTakenTest, SidesStillOpenComeFirstAndEachListIsInAddressOrder) {
  const CodeMap map = makeCodeMap(ws.program);
  const std::vector<Departure> sides = branchesNotTaken(map, run.seen, 8);
  // $1000's side $1010 is open; $1020's side $1022 is open; $10FE's
  // sides are both past the end or taken.
  ASSERT_EQ(sides.size(), 2u);
  EXPECT_EQ(sides[0].at, 0x1000);
  EXPECT_EQ(sides[0].pc, 0x1010);
  EXPECT_EQ(sides[0].from, "the branch at $1000");
  EXPECT_EQ(sides[1].at, 0x1020);
  EXPECT_EQ(sides[1].pc, 0x1022);
  place(0x1010, {0x60}, kClassAsm);  // the trace knows $1010 now: it comes last
  const std::vector<Departure> later = branchesNotTaken(makeCodeMap(ws.program), run.seen, 8);
  ASSERT_EQ(later.size(), 2u);
  EXPECT_EQ(later[0].at, 0x1020);
  EXPECT_EQ(later[1].at, 0x1000);
  EXPECT_EQ(branchesNotTaken(map, run.seen, 1).size(), 1u);
}

TEST_F(BranchesNotTakenTest, ABranchWrittenBeforeItRanIsNotTheProgramsOwn) {
  run.seen[0x1000] |= kSeenWrittenBeforeExecuted;
  const std::vector<Departure> sides = branchesNotTaken(makeCodeMap(ws.program), run.seen, 8);
  ASSERT_EQ(sides.size(), 1u);
  EXPECT_EQ(sides[0].at, 0x1020);
}

TEST_F(RunEvidenceTest, AnExploredPathAddsOnlyWhatTheRunsDidNotExecute) {
  run.seen[0x1040] |= kSeenExecuted;
  const CodeMap map = makeCodeMap(ws.program);
  addRun(evidence, run, map);
  ExploredPath path{"the branch at $1000", 0x1010, 100, std::vector<uint8_t>(kAddressSpace, 0)};
  for (int32_t a : {0x1040, 0x1042, 0x1050, 0xC000}) path.seen[static_cast<size_t>(a)] |= kSeenExecuted;
  path.seen[0x1042] |= kSeenWrittenBeforeExecuted;  // written by the path first: maybe not the program's bytes
  addExplored(evidence, path, map);
  ExploredPath nothing{"Space held at the start", 0x1000, 100, std::vector<uint8_t>(kAddressSpace, 0)};
  addExplored(evidence, nothing, map);
  EXPECT_EQ(evidence.paths, 2);
  ASSERT_EQ(evidence.explored.size(), 1u);
  EXPECT_EQ(evidence.explored[0].from, "the branch at $1000");
  EXPECT_EQ(evidence.explored[0].starts, (std::vector<int32_t>{0x1050}));
}

TEST_F(RunEvidenceTest, TheEntriesOfATableThatTheRunDidNotRunLeaveFromTheCodeThatUsesIt) {
  // ldx #0 / lda lo,x / sta $20 / lda hi,x / sta $21 / jmp ($0020), known
  // code; lo and hi at $1040 and $1043 for $1050, $1058, $1060, and then a
  // fourth entry that points outside the program.
  place(0x1000, {0xA2, 0x00, 0xBD, 0x40, 0x10, 0x85, 0x20, 0xBD, 0x43, 0x10, 0x85, 0x21, 0x6C, 0x20, 0x00},
        kClassAsm);
  place(0x1040, {0x50, 0x58, 0x60, 0x10, 0x10, 0x10, 0x00}, kClassHexDump);
  for (int32_t a : {0x1000, 0x1002, 0x1005, 0x1007, 0x100A, 0x100C, 0x1050}) run.seen[static_cast<size_t>(a)] |= kSeenExecuted;
  const CodeMap map = makeCodeMap(ws.program);
  const std::vector<Departure> entries = tableEntriesNotRun(map, run.seen, 8);
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].at, 0x100A);  // the store that completes the vector
  EXPECT_EQ(entries[0].pc, 0x1058);
  EXPECT_EQ(entries[0].from, "entry 1 of the table at $1040");
  EXPECT_EQ(entries[1].pc, 0x1060);
  EXPECT_EQ(entries[1].pop, 0);
  EXPECT_EQ(tableEntriesNotRun(map, run.seen, 1).size(), 1u);
  run.seen[0x100A] = 0;  // the run never came to the table's code
  EXPECT_TRUE(tableEntriesNotRun(map, run.seen, 8).empty());
}

}  // namespace
}  // namespace morva
