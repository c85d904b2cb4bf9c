#include "analyse/analysis.h"

#include <algorithm>
#include <string>
#include <vector>

#include "trace/spawn_queue.h"
#include "trace/tracer.h"
#include "workspace_fixture.h"

namespace morva {
namespace {

class AnalysisTest : public WorkspaceTest {
 protected:
  // $1000-$10FF of zeros (BRK: never code), Hex Dump.
  void SetUp() override {
    WorkspaceTest::SetUp();
    load(0x1000, std::vector<int>(0x100, 0), kClassHexDump);
  }
  void trace(int32_t from) {
    pushSpawn(ws, from, "S");
    traceQuietly(ws);
  }
  void expectClass(int32_t first, int32_t last, ByteClass cls) {
    for (int32_t a = first; a <= last; ++a) EXPECT_EQ(readClass(ws, a), cls) << "$" << hex4(a);
  }
  RunEvidence run;
  void executed(int32_t first, int32_t last) {
    for (int32_t a = first; a <= last; ++a) run.seen[static_cast<size_t>(a)] |= kSeenExecuted;
  }
  void read(int32_t first, int32_t last) {
    for (int32_t a = first; a <= last; ++a) run.seen[static_cast<size_t>(a)] |= kSeenRead;
  }
};

TEST_F(AnalysisTest, ExecutedStartsAreTracedAndNamed) {
  place(0x1000, {0x60}, kClassHexDump);                    // rts: the trace
  place(0x1010, {0xA9, 0x00, 0x20, 0x30, 0x10, 0x60}, kClassHexDump);  // lda #0 / jsr $1030 / rts
  place(0x1030, {0x60}, kClassHexDump);
  trace(0x1000);
  for (int32_t a : {0x1010, 0x1012, 0x1015, 0x1030}) executed(a, a);
  run.report = {"run: 100 cycles, stopped at $1000: returned to BASIC"};
  const AnalysisReport report = analyseProgram(ws.program, &run);
  expectClass(0x1010, 0x1015, kClassAsm);
  expectClass(0x1030, 0x1030, kClassAsm);
  EXPECT_EQ(labelName(0x1010), "S1010");
  EXPECT_EQ(labelName(0x1030), "S1030");
  EXPECT_EQ(report.counts.runBytes, 7);
  EXPECT_EQ(report.counts.executedStarts, 1);
  const std::vector<std::string> lines = report.lines();
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[0], "analysis: 7 code bytes beyond the trace (7 run, 0 explored, 0 tables, 0 pointers, 0 gaps), 1 entry points");
  EXPECT_EQ(lines[1], "run: 100 cycles, stopped at $1000: returned to BASIC");
}

TEST_F(AnalysisTest, WhatTheRunDidNotExecuteIsCheckedAsAProposal) {
  // Executed: ldx #1 / bne $1016 (taken) / beq $1030 (not taken) / jmp $1020,
  // and $1020: rts.  Not executed: the two zeros after the bne (BRKs), and
  // lda #2 / rts at $1030, where the beq would go.
  place(0x1000, {0x60}, kClassHexDump);
  place(0x1010, {0xA2, 0x01, 0xD0, 0x04, 0x00, 0x00}, kClassHexDump);
  place(0x1016, {0xF0, 0x18, 0x4C, 0x20, 0x10}, kClassHexDump);  // beq $1030 / jmp $1020
  place(0x1020, {0x60}, kClassHexDump);
  place(0x1030, {0xA9, 0x02, 0x60}, kClassHexDump);
  trace(0x1000);
  for (int32_t a : {0x1010, 0x1012, 0x1016, 0x1018, 0x1020}) executed(a, a);
  const AnalysisReport report = analyseProgram(ws.program, &run);
  expectClass(0x1014, 0x1015, kClassHexDump);  // the BRK after the taken branch
  expectClass(0x1030, 0x1032, kClassAsm);       // the branch not taken leads to checked code
  EXPECT_EQ(report.counts.runBytes, 4 + 5 + 1 + 3);
}

TEST_F(AnalysisTest, TextAfterAJsrThatTheRunSkipsBecomesData) {
  // jsr $1020 / "HI" 0 / rts; $1020 the routine that prints and skips it.
  // The trace takes "HI" for pha / eor #$00 and goes on to the rts.
  place(0x1000, {0x20, 0x20, 0x10, 'H', 'I', 0x00, 0x60}, kClassHexDump);
  place(0x1020, {0x60}, kClassHexDump);
  trace(0x1000);
  expectClass(0x1003, 0x1006, kClassAsm);
  executed(0x1000, 0x1000);
  executed(0x1006, 0x1006);
  executed(0x1020, 0x1020);
  read(0x1001, 0x1005);
  const AnalysisReport report = analyseProgram(ws.program, &run);
  expectClass(0x1003, 0x1005, kClassAsciiDump);
  expectClass(0x1006, 0x1006, kClassAsm);
  EXPECT_EQ(report.counts.inlineRuns, 1);
  EXPECT_EQ(report.counts.inlineBytes, 3);
}

TEST_F(AnalysisTest, BytesAfterAJsrThatWereNotReadStayAsTheyAre) {
  place(0x1000, {0x20, 0x20, 0x10, 0xEA, 0x60}, kClassHexDump);  // jsr $1020 / nop / rts
  place(0x1020, {0x60}, kClassHexDump);
  trace(0x1000);
  executed(0x1000, 0x1000);
  executed(0x1004, 0x1004);
  executed(0x1020, 0x1020);
  EXPECT_EQ(analyseProgram(ws.program, &run).counts.inlineRuns, 0);
  expectClass(0x1003, 0x1004, kClassAsm);
}

TEST_F(AnalysisTest, ClassesOfTheUsersAndTheirLabelsStay) {
  // Traced: lda #<$1040 / sta $0314 / lda #>$1040 / sta $0315 / rts, and
  // lda #<$1050 ... into $0318 for the NMI.  The user made $1040-$1045 a
  // sprite, and named $1050.
  place(0x1000, {0xA9, 0x40, 0x8D, 0x14, 0x03, 0xA9, 0x10, 0x8D, 0x15, 0x03, 0xA9, 0x50, 0x8D, 0x18, 0x03,
                 0xA9, 0x10, 0x8D, 0x19, 0x03, 0x60},
        kClassHexDump);
  place(0x1040, {0x40, 0x40, 0x40, 0x40, 0x40, 0x40}, kClassSprite);
  place(0x1050, {0x40}, kClassHexDump);
  // A gap between code, of the user's class Word Dump.
  place(0x1060, {0x60, 0x60, 0x60, 0x60}, kClassAsm);
  classify(0x1061, 0x1062, kClassWordDump);
  trace(0x1000);
  label(0x1050, "nmi");
  const AnalysisReport report = analyseProgram(ws.program, nullptr);
  expectClass(0x1040, 0x1045, kClassSprite);
  expectClass(0x1050, 0x1050, kClassAsm);
  EXPECT_EQ(labelName(0x1050), "nmi");
  expectClass(0x1061, 0x1062, kClassWordDump);
  EXPECT_EQ(report.counts.pointerBytes, 1);
  EXPECT_EQ(report.lines()[1], "run: no entry point, nothing run");
}

TEST_F(AnalysisTest, TablesBecomeDataOfTheirClassAndTheirTargetsCode) {
  // ldx #0 / lda lo,x / sta $20 / lda hi,x / sta $21 / jmp ($0020), lo and
  // hi of three entries at $1040 and $1043; the entries at $1050, $1058,
  // $1060 are rts each.
  place(0x1000, {0xA2, 0x00, 0xBD, 0x40, 0x10, 0x85, 0x20, 0xBD, 0x43, 0x10, 0x85, 0x21, 0x6C, 0x20, 0x00},
        kClassHexDump);
  place(0x1040, {0x50, 0x58, 0x60, 0x10, 0x10, 0x10}, kClassHexDump);
  place(0x1050, {0x60}, kClassHexDump);
  place(0x1058, {0x60}, kClassHexDump);
  place(0x1060, {0x60}, kClassHexDump);
  // A run of address words no code points at: three words to $1070, $1078, $1080,
  // each lda #1 / sta $d020 / rts.
  place(0x10A0, {0x70, 0x10, 0x78, 0x10, 0x80, 0x10}, kClassHexDump);
  for (int32_t at : {0x1070, 0x1078, 0x1080}) place(at, {0xA9, 0x01, 0x8D, 0x20, 0xD0, 0x60}, kClassHexDump);
  trace(0x1000);
  const AnalysisReport report = analyseProgram(ws.program, nullptr);
  expectClass(0x1040, 0x1045, kClassHexDump);
  for (int32_t at : {0x1050, 0x1058, 0x1060, 0x1070, 0x1078, 0x1080}) {
    EXPECT_EQ(readClass(ws, at), kClassAsm) << hex4(at);
    EXPECT_EQ(labelName(at), hex4(at).insert(0, 1, 'S'));
  }
  expectClass(0x10A0, 0x10A5, kClassWordDump);
  EXPECT_EQ(report.counts.splitTables, 1);
  EXPECT_EQ(report.counts.splitEntries, 3);
  EXPECT_EQ(report.counts.wordTables, 1);
  EXPECT_EQ(report.counts.words, 3);
  EXPECT_EQ(report.counts.tableBytes, 3 + 18);
}

TEST_F(AnalysisTest, AnRtsTableOfWordsLeadsToTheAddressAfterEachWord) {
  // txa / asl / tax / lda $1041,x / pha / lda $1040,x / pha / rts: the
  // words at $1040 hold $104F and $1057, one below the commands at $1050
  // and $1058 (each rts), which follow an rts and a zero each.
  place(0x1000, {0x8A, 0x0A, 0xAA, 0xBD, 0x41, 0x10, 0x48, 0xBD, 0x40, 0x10, 0x48, 0x60}, kClassHexDump);
  place(0x1040, {0x4F, 0x10, 0x57, 0x10}, kClassHexDump);
  place(0x104F, {0x60, 0x60}, kClassHexDump);
  place(0x1058, {0x60}, kClassHexDump);
  trace(0x1000);
  const AnalysisReport report = analyseProgram(ws.program, nullptr);
  expectClass(0x1040, 0x1043, kClassWordDump);
  for (int32_t at : {0x1050, 0x1058}) {
    EXPECT_EQ(readClass(ws, at), kClassAsm) << hex4(at);
    EXPECT_EQ(labelName(at), hex4(at).insert(0, 1, 'S'));
  }
  EXPECT_EQ(readClass(ws, 0x104F), kClassHexDump);  // the byte before the first command
  EXPECT_EQ(report.counts.rtsTables, 1);
  EXPECT_EQ(report.counts.rtsEntries, 2);
}

TEST_F(AnalysisTest, AHandlerTheRunLeftInAVectorIsCode) {
  // The trace's rts; the handler at $1020 (inc $d020 / jmp $ea31) is
  // nowhere in the bytes, only in the vector the run left.
  place(0x1000, {0x60}, kClassHexDump);
  place(0x1020, {0xEE, 0x20, 0xD0, 0x4C, 0x31, 0xEA}, kClassHexDump);
  trace(0x1000);
  run.handlers = {0x1020};
  const AnalysisReport report = analyseProgram(ws.program, &run);
  expectClass(0x1020, 0x1025, kClassAsm);
  EXPECT_EQ(labelName(0x1020), "S1020");
  EXPECT_EQ(report.counts.pointers, 1);
}

TEST_F(AnalysisTest, CodeOnlyAnExploredPathRanIsKeptWhereItsTrialHolds) {
  place(0x1000, {0x60}, kClassHexDump);
  place(0x1020, {0xA9, 0x05, 0x8D, 0x20, 0xD0, 0x60}, kClassHexDump);  // lda #5 / sta $d020 / rts
  place(0x1040, {0xA9, 0x05, 0x02}, kClassHexDump);                    // lda #5 / JAM: no code
  trace(0x1000);
  run.explored = {{"the branch at $1010", {0x1020, 0x1022, 0x1025}}, {"Space held at the start", {0x1040}}};
  run.paths = 3;
  const AnalysisReport report = analyseProgram(ws.program, &run);
  expectClass(0x1020, 0x1025, kClassAsm);
  expectClass(0x1040, 0x1042, kClassHexDump);
  EXPECT_EQ(report.counts.exploredBytes, 6);
  EXPECT_EQ(report.counts.runBytes, 0);
  const std::vector<std::string> lines = report.lines();
  EXPECT_EQ(lines[0], "analysis: 6 code bytes beyond the trace (0 run, 6 explored, 0 tables, 0 pointers, 0 gaps), "
                      "1 entry points");
  EXPECT_NE(std::find(lines.begin(), lines.end(), "explored: 6 code bytes from 1 of 3 paths"), lines.end());
  EXPECT_EQ(report.exploredLines(),
            (std::vector<std::string>{"paths that found code:", "  the branch at $1010: 6 code bytes"}));
}

TEST_F(AnalysisTest, TwoWordsNoCodePointsAtStayData) {
  place(0x1000, {0x60}, kClassHexDump);
  place(0x10A0, {0x70, 0x10, 0x78, 0x10}, kClassHexDump);
  for (int32_t at : {0x1070, 0x1078}) place(at, {0xA9, 0x01, 0x8D, 0x20, 0xD0, 0x60}, kClassHexDump);
  trace(0x1000);
  EXPECT_EQ(analyseProgram(ws.program, nullptr).counts.codeBytes(), 0);
  expectClass(0x1070, 0x107D, kClassHexDump);
}

TEST_F(AnalysisTest, GapsBetweenCode) {
  struct Case {
    std::string name;
    std::vector<int> gap;  // at $1008, between rts at $1007 and the code after it
    bool code;
  };
  const Case cases[] = {
      {"ends in rts", {0xA9, 0x00, 0x60}, true},
      {"ends in jmp", {0xA9, 0x00, 0x4C, 0x00, 0x10}, true},
      {"runs into the code after it", {0xA9, 0x00, 0xAA}, true},
      {"holds a BRK", {0xA9, 0x00, 0x00, 0x60}, false},
      {"holds an undocumented opcode", {0xA9, 0x00, 0x02, 0x60}, false},
      {"its last instruction runs into the code", {0xEA, 0xAD}, false},
      {"ends in a branch out of the program", {0xF0, 0x80}, false},
  };
  for (const Case& c : cases) {
    for (int32_t a = 0x1000; a <= 0x10FF; ++a) setClass(ws, a, kClassHexDump);
    // The trace's: jsr $1007 / jsr (after the gap) / rts; $1007: rts.
    const int after = 0x1008 + static_cast<int>(c.gap.size());
    place(0x1000, {0x20, 0x07, 0x10, 0x20, after & 0xFF, 0x10, 0x60, 0x60}, kClassHexDump);
    place(0x1008, c.gap, kClassHexDump);
    place(after, {0xEA, 0x60}, kClassHexDump);
    trace(0x1000);
    ASSERT_EQ(readClass(ws, 0x1008), kClassHexDump) << c.name;
    const AnalysisReport report = analyseProgram(ws.program, nullptr);
    EXPECT_EQ(readClass(ws, 0x1008) == kClassAsm, c.code) << c.name;
    EXPECT_EQ(report.counts.gaps, c.code ? 1 : 0) << c.name;
  }
}

// Routine k sets the IRQ vector to routine k + 1 and returns: lda #< /
// sta $0314 / lda #> / sta $0315 / rts, 11 bytes; the last points at itself.
// Only the trace of routine k shows the pointer to routine k + 1, so each
// round of the analysis finds one more.
class RoutineChainTest : public AnalysisTest {
 protected:
  static constexpr int32_t kRoutine = 11;
  int32_t routine(int32_t k) const { return 0x1000 + kRoutine * k; }
  void chain(int32_t routines) {
    load(0x1000, std::vector<int>(static_cast<size_t>(kRoutine * routines), 0), kClassHexDump);
    for (int32_t k = 0; k < routines; ++k) {
      const int32_t next = routine(std::min(k + 1, routines - 1));
      place(routine(k), {0xA9, next & 0xFF, 0x8D, 0x14, 0x03, 0xA9, next >> 8, 0x8D, 0x15, 0x03, 0x60}, kClassHexDump);
    }
    trace(routine(0));
  }
};

TEST_F(RoutineChainTest, EveryRoutineOfALongChainIsFound) {
  constexpr int32_t kRoutines = 40;
  chain(kRoutines);
  const AnalysisReport report = analyseProgram(ws.program, nullptr);
  for (int32_t k = 0; k < kRoutines; ++k) EXPECT_EQ(readClass(ws, routine(k)), kClassAsm) << k;
  EXPECT_EQ(report.counts.pointerBytes, (kRoutines - 1) * kRoutine);
  EXPECT_FALSE(report.stopped);
}

// Stops the analysis when it hears of `stopAt` rounds done; once stopped
// it would say so again, as the user's Esc does.
struct RoundStopper final : AnalysisObserver {
  int32_t stopAt = 0;
  std::vector<AnalysisProgress> heard;
  bool stopAnalysis(const AnalysisProgress& progress) override {
    heard.push_back(progress);
    return progress.rounds >= stopAt;
  }
};

TEST_F(RoutineChainTest, StoppedByItsObserverTheAnalysisKeepsWhatItFound) {
  chain(10);
  RoundStopper observer;
  observer.stopAt = 3;
  const AnalysisReport report = analyseProgram(ws.program, nullptr, &observer);
  EXPECT_TRUE(report.stopped);
  EXPECT_EQ(report.progress.rounds, 3);
  // The trace found routine 0; three rounds the next three.
  for (int32_t k = 0; k < 10; ++k) EXPECT_EQ(readClass(ws, routine(k)) == kClassAsm, k <= 3) << k;
  EXPECT_EQ(labelName(routine(3)), std::string("S").append(hex4(routine(3))));
  // Heard before the first round and after each; the paths explored grow.
  ASSERT_EQ(observer.heard.size(), 4u);
  for (size_t k = 1; k < observer.heard.size(); ++k) EXPECT_GT(observer.heard[k].paths, observer.heard[k - 1].paths);
  const std::vector<std::string> lines = report.lines();
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[1], "stopped by the user after 0 of 0 runs and 3 rounds: what it found is kept");
}

}  // namespace
}  // namespace morva
