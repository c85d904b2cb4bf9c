/*
 * Runs the tracer against a scripted console and checks what it leaves behind: the counters, the
 * class of the bytes, the labels, the waiting spawns and the frames drawn on the way. The fixture
 * loads a small 6502 program, the test queues start addresses with pushSpawn and scripts the keys,
 * and runTracer then works through the queue. Keys have to be scripted before the run, because the
 * summary waits for one. Assertions read either a frame recorded by the backend or the page as it
 * stands after the run. Time is simulated by the backend, so a test decides how many steps pass
 * between two frames.
 */
#include "render/tracer_display.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "trace/builtin_labels.h"
#include "console/keys.h"
#include "console/scripted_backend.h"
#include "screen_readers.h"
#include "trace/instructions.h"
#include "trace/labels.h"
#include "trace/spawn_queue.h"

namespace morva {
namespace {

// A clock that moves on msPerRead each time it is read: 20 ms, more than
// the console's frame interval, gives a frame at every poll of the tracer.
// Counts the polls (reads that do not wait), for each frame the polls
// before it, and answers the poll numbered escAtPoll with Esc.
class ClockedBackend : public ScriptedBackend {
 public:
  // With 0 the clock stands still, so time passing cannot make a frame due.
  int64_t msPerRead = 20;
  // Polls are numbered from 1, so 0 matches none and leaves Esc out of the run. Tests that run the
  // tracer repeatedly set polls back to 0 first, or the numbers would go on from the previous run.
  int escAtPoll = 0;
  int polls = 0;
  // Parallel to the recorded frames. A step draws before it polls, so a frame shown in the step
  // with index k has k polls before it, and the entry serves directly as the index of that step.
  std::vector<int> pollsBeforeFrame;

  int64_t nowMs() override { return clockMs += msPerRead; }
  std::string readKey(int timeoutMs) override {
    // The timeout is tested first, so a blocking wait such as the one in the summary leaves the
    // count alone. Esc is answered here without taking a key from the script, which keeps keysLeft
    // meaningful.
    if (timeoutMs == 0 && ++polls == escAtPoll) return kKeyEsc;
    return ScriptedBackend::readKey(timeoutMs);
  }
  void present(const Page& page, int cursorRow, int cursorColumn) override {
    pollsBeforeFrame.push_back(polls);
    ScriptedBackend::present(page, cursorRow, cursorColumn);
  }
};

// Holds one workspace and one backend for the whole test. State therefore carries over between
// runs inside a test, and a test with several runs has to reset what matters to it.
class TracerTest : public ::testing::Test {
 protected:
  std::unique_ptr<Workspace> workspace = std::make_unique<Workspace>();
  // Bound to the object that workspace owns, so it must stay declared after it: members are
  // initialised in order of declaration.
  Workspace& ws = *workspace;
  ClockedBackend backend;

  void SetUp() override {
    ws.console.attach(&backend);
    ws.console.setMode();
    clearLabels(ws.program.labels);
  }
  // Places the bytes at start (wrapping past $FFFF) and gives the loaded
  // range class 7, as the loader does.
  void load(int32_t start, const std::vector<uint8_t>& bytes) {
    ws.program.startAddress = start;
    // The end is inclusive and not masked. Four bytes at $FFFE give an end of $10001, which keeps
    // end minus start at 3 and lets the class loop below run upwards across $FFFF.
    ws.program.endAddress = start + static_cast<int32_t>(bytes.size()) - 1;
    for (size_t k = 0; k < bytes.size(); ++k) writeByte(ws, start + static_cast<int32_t>(k), bytes[k]);
    for (int32_t a = ws.program.startAddress; a <= ws.program.endAddress; ++a) setClass(ws, a, kClassHexDump);
  }
  // Runs the tracer, which must stop with "STOP".
  void runUntilStop() {
    const TraceCounters counters = runTracer(ws);
    // An ASSERT leaves just this helper, not the calling test, but that is enough to keep the
    // lines below from dereferencing an empty optional.
    ASSERT_TRUE(counters.stop.has_value()) << "the trace did not stop";
    EXPECT_EQ(counters.stop->message, "STOP");
    EXPECT_EQ(counters.stop->status, kExitTraceStopped);
  }
  // Screen rows count from 1 and frames from 0. The at() throws when fewer frames were recorded
  // than the test expects, instead of reading past the end.
  std::string row(size_t frame, int r) const { return pageRow(backend.frames.at(frame).cells, r); }
  std::string screenRow(int r) const { return drawnRow(ws.console, r); }
};

// Filled by position in the tables below, so the order of the fields is part of each expected
// value: {4, 0, 1, 0, 0} means four bytes and one external jump.
struct Counts {
  int32_t bytes, indeterminants, external, brks, lost;
};

void expectCounters(const TraceCounters& got, const Counts& want) {
  EXPECT_EQ(got.bytesDiscovered, want.bytes) << "bytes discovered";
  EXPECT_EQ(got.indeterminants, want.indeterminants) << "indeterminants";
  EXPECT_EQ(got.externalJumps, want.external) << "external jumps";
  EXPECT_EQ(got.brksEncountered, want.brks) << "BRKs";
  EXPECT_EQ(got.lostTrails, want.lost) << "lost trails";
}

// Both ends are included, and the mask applies to the stored value while the loop variable runs
// on. From $FFFE to $10001 this gives $FFFE, $FFFF, $0000, $0001.
std::vector<int32_t> span(int32_t from, int32_t to) {
  std::vector<int32_t> out;
  for (int32_t a = from; a <= to; ++a) out.push_back(a & 0xFFFF);
  return out;
}

// Table test in which each case starts from cleared memory, classes and labels. It checks the
// final state over the full address space, so a byte wrongly marked as code is caught wherever it
// lies.
TEST_F(TracerTest, TracesEveryKindOfInstruction) {
  struct Case {
    const char* what;
    int32_t start;
    std::vector<uint8_t> bytes;
    std::vector<int32_t> spawns;  // queued with "S" before the run
    bool builtins;
    Counts counts;
    // May reach past the loaded bytes. With $AD at the last address $C002, its operand at $C003
    // and $C004 is marked too, which gives five bytes discovered from three loaded.
    std::vector<int32_t> code;  // every address that must end up class 2
    std::vector<std::pair<int32_t, std::string>> labels;
    // Checked besides the named labels, so that a label too many fails the case even though it is
    // not listed.
    int32_t labelCount;
  };
  // The jump to $C010 skips 13 filler bytes of $02, an undocumented opcode. If the trace ran on
  // into the filler, the case would show a lost trail; the $60 pushed last is byte 16 and so lies
  // exactly at the target.
  std::vector<uint8_t> jumpOverData = {0x4C, 0x10, 0xC0};
  jumpOverData.resize(16, 0x02);
  jumpOverData.push_back(0x60);
  std::vector<uint8_t> jsrChain = {0x20, 0x00, 0xE0, 0x60};

  // Branch targets are the address after the two-byte instruction plus a signed offset, masked to
  // 16 bits. $90 $FC at $C000 gives $C002 - 4 = $BFFE, $10 $80 at $0000 gives 2 - 128, which wraps
  // to $FF82, and $F0 $7F at $FFF0 gives $FFF2 + $7F, which wraps to $0071. Names start with S for
  // spawns and jump or subroutine targets and with L for branch targets; where both apply, the
  // label made first stays.
  const Case cases[] = {
      {"empty queue", 0xC000, {0xEA, 0x60}, {}, false, {0, 0, 0, 0, 0}, {}, {}, 0},
      {"lda, rts, brk", 0xC000, {0xA9, 0x01, 0x60, 0x00}, {0xC000}, false, {3, 0, 0, 0, 0}, span(0xC000, 0xC002),
       {{0xC000, "SC000"}}, 1},
      {"jsr into the ROM keeps its built-in name", 0xC000, {0x20, 0xD2, 0xFF, 0x60}, {0xC000}, true,
       {4, 0, 1, 0, 0}, span(0xC000, 0xC003), {{0xFFD2, "kCHROUT"}, {0xC000, "SC000"}}, 526},
      {"jsr target without a label", 0xC000, jsrChain, {0xC000}, false, {4, 0, 1, 0, 0}, span(0xC000, 0xC003),
       {{0xE000, "SE000"}, {0xC000, "SC000"}}, 2},
      {"branch to itself", 0xC00F, {0xEA, 0xD0, 0xFE, 0x60}, {0xC00F}, false, {4, 0, 0, 0, 0},
       span(0xC00F, 0xC012), {{0xC00F, "SC00F"}, {0xC010, "LC010"}}, 2},
      {"forward branch traced after the fall-through", 0xC000, {0xF0, 0x02, 0xEA, 0x60, 0xEA, 0x60}, {0xC000},
       false, {6, 0, 0, 0, 0}, span(0xC000, 0xC005), {{0xC004, "LC004"}}, 2},
      {"branch before the program", 0xC000, {0x90, 0xFC, 0x60}, {0xC000}, false, {3, 0, 1, 0, 0},
       span(0xC000, 0xC002), {{0xBFFE, "LBFFE"}}, 2},
      {"indirect jmp", 0xC000, {0x6C, 0x14, 0x03, 0xEA}, {0xC000}, false, {3, 1, 0, 0, 0}, span(0xC000, 0xC002),
       {{0xC000, "SC000"}}, 1},
      {"absolute jmp over data", 0xC000, jumpOverData, {0xC000}, false, {4, 0, 0, 0, 0},
       {0xC000, 0xC001, 0xC002, 0xC010}, {{0xC010, "SC010"}}, 2},
      {"brk", 0xC000, {0x00, 0xEA}, {0xC000}, false, {1, 0, 0, 1, 0}, {0xC000}, {}, 1},
      {"rti", 0xC000, {0x40, 0xEA}, {0xC000}, false, {1, 0, 0, 0, 0}, {0xC000}, {}, 1},
      {"undocumented opcode at the spawn", 0xC000, {0x02, 0xEA}, {0xC000}, false, {0, 0, 0, 0, 1}, {}, {}, 1},
      {"undocumented opcode after code", 0xC000, {0xEA, 0xFF}, {0xC000}, false, {1, 0, 0, 0, 1}, {0xC000}, {}, 1},
      {"three-byte instruction at the last address", 0xC000, {0xEA, 0xEA, 0xAD}, {0xC000}, false,
       {5, 0, 1, 0, 0}, span(0xC000, 0xC004), {}, 1},
      {"trail runs past the end", 0xC000, {0xEA, 0xEA}, {0xC000}, false, {2, 0, 1, 0, 0}, span(0xC000, 0xC001),
       {}, 1},
      {"same address queued twice", 0xC000, {0x60}, {0xC000, 0xC000}, false, {1, 0, 0, 0, 0}, {0xC000},
       {{0xC000, "SC000"}}, 1},
      {"spawn into an operand of earlier code", 0xC000, {0xAD, 0x00, 0xC0, 0x60}, {0xC000, 0xC001}, false,
       {4, 0, 0, 0, 0}, span(0xC000, 0xC003), {{0xC001, "SC001"}}, 2},
      {"spawn outside the program", 0xC000, {0x60}, {0x0801}, false, {0, 0, 1, 0, 0}, {}, {{0x0801, "S0801"}},
       1},
      {"branch target below $0000 wraps", 0x0000, {0x10, 0x80, 0x60}, {0x0000}, false, {3, 0, 1, 0, 0},
       span(0x0000, 0x0002), {{0xFF82, "LFF82"}}, 2},
      {"branch target above $FFFF wraps", 0xFFF0, {0xF0, 0x7F, 0x60}, {0xFFF0}, false, {3, 0, 1, 0, 0},
       span(0xFFF0, 0xFFF2), {{0x0071, "L0071"}}, 2},
      {"program running over $FFFF", 0xFFFE, {0xEA, 0xEA, 0xEA, 0x60}, {0xFFFE}, false, {4, 0, 0, 0, 0},
       span(0xFFFE, 0x10001), {}, 1},
      {"subroutine that is also a branch target", 0xC000, {0xD0, 0x03, 0x20, 0x05, 0xC0, 0x60}, {0xC000}, false,
       {6, 0, 0, 0, 0}, span(0xC000, 0xC005), {{0xC005, "LC005"}}, 2},
  };

  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Without these resets the code marked by one case would count as already visited in the next,
    // and its labels would spoil the count.
    ws.program.memory.fill(0);
    ws.program.classes.fill(kClassWrong);
    clearLabels(ws.program.labels);
    // Loaded before anything is queued, so that the case can show $FFD2 keeping its built-in name
    // when the jsr reaches it. The expected 526 labels are the built-in ones and SC000.
    if (c.builtins) loadBuiltinLabels(ws);
    load(c.start, c.bytes);
    for (int32_t a : c.spawns) pushSpawn(ws, a, "S");
    // Answers "Press any key..." at the end of the run; keysLeft below then proves that the tracer
    // took exactly this key.
    backend.key("k");

    const TraceCounters counters = runTracer(ws);

    expectCounters(counters, c.counts);
    EXPECT_EQ(waitingSpawns(ws), 0);
    EXPECT_EQ(backend.keysLeft(), 0u) << "the summary waits for one key";
    const std::set<int32_t> code(c.code.begin(), c.code.end());
    std::set<int32_t> loaded;
    // Masked like the entries of span, so that a program running over $FFFF is looked up at $0000
    // and $0001.
    for (int32_t a = ws.program.startAddress; a <= ws.program.endAddress; ++a) loaded.insert(a & 0xFFFF);
    for (int32_t a = 0; a < 65536; ++a) {
      // Code is tested first because the two sets overlap and because code may lie outside the
      // loaded range. What is in neither set must still have the class it was filled with.
      const ByteClass expected = code.count(a) ? kClassAsm : (loaded.count(a) ? kClassHexDump : kClassWrong);
      ASSERT_EQ(readClass(ws, a), expected) << "class at " << hex4(a);
    }
    for (const auto& [address, name] : c.labels) {
      const int32_t i = findLabelByAddress(ws.program.labels, address);
      // Must end the test here, since a result of -1 would be used as an index in the next line.
      ASSERT_GE(i, 0) << "label at " << hex4(address);
      EXPECT_EQ(trimmedName(ws.program.labels.records[static_cast<size_t>(i)]), name);
    }
    EXPECT_EQ(ws.program.labels.count, c.labelCount);
  }
}

// The program is a jsr to $C006, a branch to itself at $C003 and two rts, in all 3 + 2 + 1 + 1 = 7
// bytes. The second run starts at $C003, which has a label from its own branch, so neither the
// classes nor the label count may change.
TEST_F(TracerTest, SecondRunOverKnownCodeChangesNothing) {
  load(0xC000, {0x20, 0x06, 0xC0, 0xD0, 0xFE, 0x60, 0x60});
  pushSpawn(ws, 0xC000, "S");
  // One key for the summary of each run.
  backend.keys({"a", "b"});
  expectCounters(runTracer(ws), {7, 0, 0, 0, 0});
  const auto classes = ws.program.classes;
  const int32_t labels = ws.program.labels.count;
  pushSpawn(ws, 0xC003, "S");
  expectCounters(runTracer(ws), {0, 0, 0, 0, 0});
  EXPECT_EQ(ws.program.classes, classes);
  EXPECT_EQ(ws.program.labels.count, labels);
}

TEST_F(TracerTest, StatusBlockAtVerbosityZero) {
  // Three bytes show as "(0002 max)", because the row gives end minus start. The discovered count
  // can therefore end one above the maximum, as $0003 does below.
  load(0xC000, {0xA9, 0x01, 0x60});
  pushSpawn(ws, 0xC000, "S");
  // The same address a second time adds a third step, after lda and rts, that finds its code
  // already visited. During the first step this entry is the one still waiting.
  pushSpawn(ws, 0xC000, "S");
  backend.key("k");
  runTracer(ws);
  // One frame after each of the three steps, one for the summary.
  ASSERT_EQ(backend.frames.size(), 4u);
  const std::vector<std::string> firstStep = {"",
                                              "",
                                              "Bytes discovered: $0000 (0002 max)",
                                              "Spawns remaining: $0001",
                                              "",
                                              "Indeterminants:   $  00",
                                              "External jumps:   $  00",
                                              "BRKs encountered: $  00",
                                              "Lost trails:      $  00",
                                              "",
                                              ""};
  // Rows 1 and 2 are the blank lines the display writes above the block, so the block itself
  // starts on row 3.
  for (int r = 1; r <= 11; ++r) EXPECT_EQ(row(0, r), firstStep[static_cast<size_t>(r) - 1]) << "row " << r;
  EXPECT_EQ(row(1, 3), "Bytes discovered: $0002 (0002 max)");  // counters before the rts
  EXPECT_EQ(row(2, 3), "Bytes discovered: $0003 (0002 max)");
  EXPECT_EQ(row(2, 4), "Spawns remaining: $0000");
  EXPECT_EQ(row(2, 10), "");  // no instruction line and no note at verbosity 0

  const std::vector<std::string> summary = {"Bytes discovered: $0003 (0002 max)",
                                            "Spawns remaining: $0000",
                                            "",
                                            "Indeterminants:   $  00",
                                            "External jumps:   $  00",
                                            "BRKs encountered: $  00",
                                            "Lost trails:      $  00",
                                            "",
                                            "Press any key..."};
  for (int r = 3; r <= 11; ++r) EXPECT_EQ(row(3, r), summary[static_cast<size_t>(r) - 3]) << "row " << r;
  // Writing "Press any key..." on row 11 ends the line, and the wait leaves the cursor there.
  EXPECT_EQ(ws.console.cursorRow(), 12);
}

TEST_F(TracerTest, StatusBlockAtVerbosityTwo) {
  std::vector<uint8_t> bytes = {0x20, 0x10, 0xC0, 0x20, 0x20, 0xC0, 0x60};
  // $21 bytes put the last one at $C020, which gives the maximum of $0020. The two subroutines are
  // single rts bytes with untraced gaps between them, so that the summary has five class runs to
  // list.
  bytes.resize(0x21, 0x00);
  bytes[0x10] = 0x60;
  bytes[0x20] = 0x60;
  load(0xC000, bytes);
  ws.verbosity = 2;
  pushSpawn(ws, 0xC000, "S");
  backend.key("k");
  runTracer(ws);
  // Five instructions and the summary.
  ASSERT_EQ(backend.frames.size(), 6u);
  EXPECT_EQ(row(0, 3), "Bytes discovered: $0000 (0020 max)");
  EXPECT_EQ(row(0, 5), "");
  EXPECT_EQ(row(0, 10), "C000: jsr C010");
  EXPECT_EQ(row(1, 5), "C010");
  EXPECT_EQ(row(1, 10), "C003: jsr C020");
  EXPECT_EQ(row(2, 4), "Spawns remaining: $0002");
  // Both subroutines wait until the trail that called them has ended; the one queued first is
  // traced first, as the next two frames show.
  EXPECT_EQ(row(2, 5), "C010 C020");
  EXPECT_EQ(row(2, 10), "C006: rts");
  EXPECT_EQ(row(3, 5), "C020");
  EXPECT_EQ(row(3, 10), "C010: rts");
  EXPECT_EQ(row(4, 5), "");
  EXPECT_EQ(row(4, 10), "C020: rts");
  // The summary lists the class runs.
  const std::vector<std::string> tail = {"Lost trails:      $  00", "C000 - C006: Asm",
                                         "C007 - C00F: Hex Dump",  "C010 - C010: Asm",
                                         "C011 - C01F: Hex Dump", "C020 - C020: Asm",
                                         "",                        "Press any key..."};
  // The five class runs push the blank row to 15 and the key prompt to 16, compared with 10 and 11
  // at verbosity 0.
  for (int r = 9; r <= 16; ++r) EXPECT_EQ(row(5, r), tail[static_cast<size_t>(r) - 9]) << "row " << r;
}

// Every frame of a trace through all kinds of steps, checked against the
// counters, queue and outcome of the same steps carried out without drawing:
// a frame shown during a step's key poll shows the block of that step.  The
// block must show each step exactly, whatever stood on the screen first and
// however many steps go by between two frames.
TEST_F(TracerTest, StatusBlockFollowsEveryStep) {
  const std::vector<uint8_t> program = {
      0xA9, 0x01,        // C000 lda #$01
      0xD0, 0x04,        // C002 bne C008
      0x20, 0x00, 0xD0,  // C004 jsr $D000 (outside)
      0x00,              // C007 brk
      0x6C, 0x14, 0x03,  // C008 jmp ($0314)
      0xEA,              // C00B nop (after a trail that ended as visited)
      0x02,              // C00C undocumented
      0x60,              // C00D rts
  };
  // $C000 and $C00B appear twice so that their second trails end as already visited. $0801 lies
  // outside the program, and $C00C starts on the undocumented opcode, which stays unmarked and so
  // counts as lost again.
  const std::vector<int32_t> spawns = {0xC000, 0xC000, 0xC00B, 0x0801, 0xC00C, 0xC00B};

  // The same steps without drawing, on a copy of the workspace.
  struct Expected {
    // The block is drawn before the step is carried out, so these are the counters a frame of the
    // step must show, not the ones the step leaves.
    TraceCounters before;
    int32_t waiting;
    int32_t pc;
    StepOutcome outcome;
  };
  std::vector<Expected> steps;
  {
    // The queue and classes of this workspace are used up by the reference run, while ws is loaded
    // again for each drawn run.
    auto reference = std::make_unique<Workspace>();
    load(0xC000, program);
    reference->program.memory = ws.program.memory;
    reference->program.classes = ws.program.classes;
    reference->program.startAddress = ws.program.startAddress;
    reference->program.endAddress = ws.program.endAddress;
    for (int32_t a : spawns) pushSpawn(*reference, a, "S");
    TraceCounters c;
    while (waitingSpawns(*reference) > 0) {
      int32_t pc = popSpawn(*reference);
      for (;;) {
        // Taken before traceStep, which changes both c and pc. The outcome is a placeholder until
        // the next line, and the waiting count already excludes the address just popped.
        Expected e{c, waitingSpawns(*reference), pc, StepOutcome::kContinued};
        e.outcome = traceStep(*reference, c, pc);
        steps.push_back(e);
        if (e.outcome != StepOutcome::kContinued) break;
      }
    }
  }

  // Verbosity 0 covers the steps that only note their values, and verbosity 1 the ones that
  // rewrite changed digits and the instruction line.
  for (int verbosity : {0, 1}) {
    for (int64_t msPerRead : {20, 7}) {  // a frame at every step, or every few steps
      SCOPED_TRACE(testing::Message() << "verbosity " << verbosity << ", " << msPerRead << " ms");
      clearLabels(ws.program.labels);
      // Has to come before load, which gives the program its class; the other way round the fill
      // would wipe it out.
      ws.program.classes.fill(kClassWrong);
      ws.console.setMode();
      backend.frames.clear();
      backend.pollsBeforeFrame.clear();
      // Restarted because pollsBeforeFrame is used below as an index into steps.
      backend.polls = 0;
      backend.msPerRead = msPerRead;
      load(0xC000, program);
      ws.verbosity = verbosity;
      for (int32_t a : spawns) pushSpawn(ws, a, "S");
      // These rows reach over the block. Its blank rows must really overwrite the eight X
      // characters, which fails if a row is wrongly assumed to be on screen already.
      for (int r = 20; r <= 32; ++r) {  // something on screen before the trace
        ws.console.locate(r, 1);
        ws.console.write("XXXXXXXX");
      }
      // The two blank lines go to rows 20 and 21, which puts "Bytes discovered" on row 22, the R
      // below.
      ws.console.locate(20, 1);
      backend.key("k");
      runTracer(ws);
      if (msPerRead == 20) {
        ASSERT_EQ(backend.frames.size(), steps.size() + 1);
      }
      // Guards against a slow clock giving so few frames that the loop over them checks next to
      // nothing.
      ASSERT_GE(backend.frames.size(), 3u);
      ASSERT_EQ(backend.pollsBeforeFrame.back(), static_cast<int>(steps.size()));  // the summary

      // The instruction row as each step leaves it: a note overwrites the
      // line just drawn, and a shorter line leaves the end of a longer one.
      std::vector<std::string> instructionRows;
      // One full row of 80 columns. It may start blank although X characters stand there, because
      // even the shortest line, 10 characters and ten blanks, covers all eight of them.
      std::string instructionRow(80, ' ');
      for (const Expected& e : steps) {
        const int op = readByte(ws, e.pc);
        std::string line = hex4(e.pc) + ": " + std::string(mnemonicOf(op)) + " ";
        if (instructionLength(op) == 2) line += hex2(readByte(ws, e.pc + 1));
        if (instructionLength(op) == 3) line += hex4(readWord(ws, e.pc + 1));
        line += std::string(10, ' ');
        // Replaces as many characters as it writes, so the row keeps its width and the tail of the
        // previous row survives. After "Already visited." the 20 characters of "C00B: nop " and
        // ten blanks leave "d." standing in columns 21 and 22.
        instructionRow.replace(0, line.size(), line);
        // Index 6 is column 7, just after "xxxx: ", and 23 is the padded length of both notes. The
        // address stays and the widest instruction text is covered.
        if (e.outcome == StepOutcome::kOutsideRange) instructionRow.replace(6, 23, "Outside range.         ");
        if (e.outcome == StepOutcome::kAlreadyVisited) instructionRow.replace(6, 23, "Already visited.       ");
        std::string shown = instructionRow;
        // The rows read from a frame come without trailing blanks, so the expected row is cut the
        // same way.
        shown.erase(shown.find_last_not_of(' ') + 1);
        instructionRows.push_back(shown);
      }

      const int R = 22;
      // Stops before the last frame, which is the summary and belongs to no step.
      for (size_t f = 0; f + 1 < backend.frames.size(); ++f) {
        const size_t k = static_cast<size_t>(backend.pollsBeforeFrame[f]);  // shown at the poll of step k
        SCOPED_TRACE(testing::Message() << "frame " << f << ", step " << k);
        ASSERT_LT(k, steps.size());
        const Expected& e = steps[k];
        EXPECT_EQ(row(f, R), "Bytes discovered: $" + hex4(e.before.bytesDiscovered) + " (000D max)");
        EXPECT_EQ(row(f, R + 1), "Spawns remaining: $" + hex4(e.waiting));
        EXPECT_EQ(row(f, R + 2), "");
        EXPECT_EQ(row(f, R + 3), "Indeterminants:   $  " + hex2(e.before.indeterminants));
        EXPECT_EQ(row(f, R + 4), "External jumps:   $  " + hex2(e.before.externalJumps));
        EXPECT_EQ(row(f, R + 5), "BRKs encountered: $  " + hex2(e.before.brksEncountered));
        EXPECT_EQ(row(f, R + 6), "Lost trails:      $  " + hex2(e.before.lostTrails));
        // The forty blanks: below the instruction line from verbosity 1 on.
        EXPECT_EQ(row(f, R + 7), verbosity == 0 ? "" : instructionRows[k]);
        if (verbosity == 1) {
          EXPECT_EQ(row(f, R + 8), "");
        }
      }
    }
  }
}

TEST_F(TracerTest, WaitingAddressesRunOverSeveralRows) {
  load(0xC000, {0x60});
  ws.verbosity = 2;
  for (int32_t k = 0; k < 20; ++k) pushSpawn(ws, 0x1000 + k, "S");
  backend.key("k");
  runTracer(ws);
  std::string full;
  // Each address takes five characters with its blank, so 16 fit on a row of 80. $1000 has been
  // popped, which leaves 19 or $0013: $1001 to $1010 fill row 5 and three run over to row 6,
  // moving the counters down to row 7.
  for (int32_t k = 1; k < 17; ++k) full += hex4(0x1000 + k) + " ";
  // The blank after the sixteenth address falls in column 80 and is trimmed from the row that is
  // read back.
  full.pop_back();
  EXPECT_EQ(row(0, 4), "Spawns remaining: $0013");
  EXPECT_EQ(row(0, 5), full);
  EXPECT_EQ(row(0, 6), "1011 1012 1013");
  EXPECT_EQ(row(0, 7), "Indeterminants:   $  00");
  EXPECT_EQ(row(0, 11), "1000: Outside range.");
}

TEST_F(TracerTest, NotesOverwriteTheInstructionLine) {
  load(0xC000, {0xEA, 0x60});
  // An absolute lda outside the loaded range. Its line, "0801: lda 1234", is drawn before the step
  // finds the address out of range, so the note has an operand to cover as well.
  ws.program.memory[0x0801] = 0xAD;
  ws.program.memory[0x0802] = 0x34;
  ws.program.memory[0x0803] = 0x12;
  ws.verbosity = 1;
  pushSpawn(ws, 0x0801, "S");
  pushSpawn(ws, 0xC000, "S");
  pushSpawn(ws, 0xC000, "S");
  backend.key("k");
  const TraceCounters counters = runTracer(ws);
  expectCounters(counters, {2, 0, 1, 0, 0});
  // The steps at $0801, $C000, $C001 and $C000 again, then the summary.
  ASSERT_EQ(backend.frames.size(), 5u);
  EXPECT_EQ(row(0, 10), "0801: Outside range.");
  EXPECT_EQ(row(0, 11), "");
  EXPECT_EQ(row(1, 10), "C000: nop");
  EXPECT_EQ(row(1, 7), "External jumps:   $  01");
  EXPECT_EQ(row(3, 10), "C000: Already visited.");
  // In the summary the class runs take the row where the instruction stood.
  EXPECT_EQ(row(4, 10), "C000 - C001: Asm");
}

TEST_F(TracerTest, CountersShowModulo256) {
  // $101 or 257 bytes, one more than two hex digits can count. A brk ends its trail, so each
  // address needs a spawn of its own.
  std::vector<uint8_t> brks(0x101, 0x00);
  load(0xC000, brks);
  for (int32_t a = 0xC000; a <= 0xC100; ++a) pushSpawn(ws, a, "S");
  backend.key("k");
  ws.console.locate(40, 1);  // the block scrolls the screen near the bottom
  const TraceCounters counters = runTracer(ws);
  EXPECT_EQ(counters.brksEncountered, 257);
  EXPECT_EQ(counters.bytesDiscovered, 257);
  // The status block starts on row 42; the last row of the summary scrolls
  // the screen up by one.
  EXPECT_EQ(screenRow(41), "Bytes discovered: $0101 (0100 max)");
  // Row 42 plus 5 is row 47 when drawn and row 46 after the scroll. 257 is $101, of which the two
  // digits show $01.
  EXPECT_EQ(screenRow(46), "BRKs encountered: $  01");
  EXPECT_EQ(screenRow(49), "Press any key...");
  EXPECT_EQ(screenRow(50), "");
}

TEST_F(TracerTest, OtherKeysDuringTheTraceAreDropped) {
  load(0xC000, {0xEA, 0x60});
  pushSpawn(ws, 0xC000, "S");
  // Read by the polls of the two steps, which act on Esc alone. Had either key lasted until the
  // summary, it would have ended the wait and "k" would be left over.
  backend.typeAhead("q");
  backend.typeAhead(kKeyDown);
  backend.key("k");
  expectCounters(runTracer(ws), {2, 0, 0, 0, 0});
  EXPECT_EQ(backend.keysLeft(), 0u);
}

// Esc stops the trace in the step whose poll reads it; the screen shows
// the block of that step, whether or not a frame was shown since.
TEST_F(TracerTest, EscDuringTheTraceStopsTheProgram) {
  struct Case {
    int escAtPoll;
    int64_t msPerRead;
    const char* bytes;  // "Bytes discovered" of the last step
  };
  // With the clock at 0 or 7 ms the values of the fourth step may be noted but not yet drawn when
  // Esc arrives, so these cases need the drawing that comes before "STOP". The rows show the count
  // before the step: three one-byte nops give $0003.
  const Case cases[] = {{1, 20, "$0000"}, {4, 20, "$0003"}, {4, 7, "$0003"}, {4, 0, "$0003"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "Esc at poll " << c.escAtPoll << ", " << c.msPerRead << " ms");
    ws.console.setMode();
    // Also returns the bytes marked by the previous case to the loaded class; otherwise the first
    // step would find its code already visited and end the trail.
    load(0xC000, {0xEA, 0xEA, 0xEA, 0xEA, 0xEA, 0x60});
    pushSpawn(ws, 0xC000, "S");
    backend.polls = 0;
    backend.escAtPoll = c.escAtPoll;
    backend.msPerRead = c.msPerRead;
    // No key is scripted, because a stopped trace returns without the summary.
    runUntilStop();
    // The step in which Esc came was carried out, and no more.
    const int32_t lastStep = 0xC000 + c.escAtPoll - 1;
    EXPECT_EQ(readClass(ws, lastStep), kClassAsm);
    // Esc at poll 4 gives a last step at $C003, so $C004 must be untouched.
    EXPECT_EQ(readClass(ws, lastStep + 1), kClassHexDump);
    EXPECT_EQ(screenRow(3), std::string("Bytes discovered: ") + c.bytes + " (0005 max)");
    EXPECT_EQ(screenRow(4), "Spawns remaining: $0000");
    EXPECT_EQ(screenRow(11), "STOP");
    EXPECT_EQ(pageRow(backend.frames.back().cells, 11), "STOP");  // the last frame shown
  }
}

TEST_F(TracerTest, VerbosityFourStepsOneInstructionPerKeyAndStopsAtEsc) {
  load(0xC000, {0xEA, 0xEA, 0xEA, 0x60});
  ws.verbosity = 4;
  pushSpawn(ws, 0xC000, "S");
  // At this verbosity the pause while drawing takes a key, and the step's own poll then tests it.
  // Esc therefore stops the trace after the second instruction has been carried out, not before
  // it.
  backend.keys({"x", kKeyEsc});
  runUntilStop();
  EXPECT_EQ(readClass(ws, 0xC000), kClassAsm);
  EXPECT_EQ(readClass(ws, 0xC001), kClassAsm);
  EXPECT_EQ(readClass(ws, 0xC002), kClassHexDump);
  // The class runs stand above the instruction line, then the stop notice.
  EXPECT_EQ(screenRow(10), "C000 - C000: Asm");
  // Drawn before the second step, so $C001 still stands in the hex dump run although its class is
  // code by the end.
  EXPECT_EQ(screenRow(11), "C001 - C003: Hex Dump");
  EXPECT_EQ(screenRow(12), "C001: nop");
  EXPECT_EQ(screenRow(14), "STOP");
}

TEST_F(TracerTest, VerbosityAboveFourActsAsFour) {
  load(0xC000, {0xEA, 0x60});
  // The drawing compares verbosity with "at least", so larger values get the same layout and pause
  // as 4.
  ws.verbosity = 9;
  pushSpawn(ws, 0xC000, "S");
  backend.keys({"a", "b", "end"});
  expectCounters(runTracer(ws), {2, 0, 0, 0, 0});
  EXPECT_EQ(backend.keysLeft(), 0u);  // one key per step and one for the summary
}

}  // namespace
}  // namespace morva
