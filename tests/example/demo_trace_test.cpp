// The bundled demo program, loaded and traced as a run does it: the classes
// and labels must be the ones examples/README.md tells the user to expect.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "render/tracer_display.h"
#include "trace/builtin_labels.h"
#include "core/loader.h"
#include "console/scripted_backend.h"
#include "entry/launcher.h"
#include "line_map_text.h"
#include "render/page.h"
#include "render/step_back.h"
#include "trace/labels.h"
#include "trace/spawn_queue.h"
#include "trace/tracer.h"

namespace morva {
namespace {

class DemoProgram : public ::testing::Test {
 protected:
  void SetUp() override {
    ws.console.attach(&backend);
    backend.keepFrames = false;
    loadBuiltinLabels(ws);
    const std::string path = std::string(MORVA_SOURCE_DIR) + "/examples/demo.prg";
    std::ifstream file(path, std::ios::binary);
    ASSERT_TRUE(file) << path;
    loadProgramBytes(ws, std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()));
    for (int32_t a = ws.program.startAddress; a <= ws.program.endAddress; ++a) setClass(ws, a, kClassHexDump);
  }

  // The start-up path with a yes to "BASIC Launcher?".
  TraceCounters scanAndTrace() {
    ws.launcherOption = -1;
    scanLauncher(ws);
    backend.key(" ");  // "Press any key..."
    return runTracer(ws);
  }

  // Every address of [from, to] has the class.
  void expectClass(int32_t from, int32_t to, ByteClass c) {
    for (int32_t a = from; a <= to; ++a) {
      ASSERT_EQ(readClass(ws, a), c) << "at $" << hex4(a);
    }
  }

  std::string labelAt(int32_t address) {
    const int32_t i = findLabelByAddress(ws.program.labels, address);
    return i < 0 ? std::string() : trimmedName(ws.program.labels.records[static_cast<size_t>(i)]);
  }

  ScriptedBackend backend;
  Workspace ws;
};

TEST_F(DemoProgram, LoadsAtBasicStart) {
  EXPECT_EQ(ws.program.startAddress, 0x0801);
  EXPECT_EQ(ws.program.endAddress, 0x099F);
}

TEST_F(DemoProgram, FirstTraceCoversLauncherAndMainCodeOnly) {
  const TraceCounters counters = scanAndTrace();

  struct Range {
    int32_t from, to;
    ByteClass c;
  };
  const Range ranges[] = {
      {0x0801, 0x080C, kClassBasic},    // 10 SYS2061 and its end flag
      {0x080D, 0x086E, kClassAsm},      // main code and showsprite
      {0x086F, 0x099F, kClassHexDump},  // unreached routines and all data
  };
  for (const Range& r : ranges) expectClass(r.from, r.to, r.c);

  EXPECT_EQ(labelAt(0x0801), "Launcher");
  EXPECT_EQ(labelAt(0x080D), "Entry00");
  EXPECT_EQ(labelAt(0x0855), "S0855");  // the local subroutine
  EXPECT_EQ(labelAt(0x084A), "S084A");  // target of the absolute JMP
  EXPECT_EQ(labelAt(0x082C), "L082C");  // backward branch
  EXPECT_EQ(labelAt(0x0837), "L0837");  // forward branch
  EXPECT_EQ(counters.indeterminants, 1);  // JMP ($08A9)
  EXPECT_EQ(counters.externalJumps, 3);   // $E544, $FFD2, $FFE4
  EXPECT_EQ(counters.brksEncountered, 0);
  EXPECT_EQ(counters.lostTrails, 0);
  EXPECT_EQ(counters.bytesDiscovered, 0x086E - 0x080D + 1);
}

TEST_F(DemoProgram, SpawnsAtTheUnreachedRoutinesLeaveOnlyData) {
  scanAndTrace();
  for (int32_t spawn : {0x086F, 0x088B, 0x08A5}) pushSpawn(ws, spawn, "S");
  backend.key(" ");
  const TraceCounters counters = runTracer(ws);

  expectClass(0x080D, 0x08A8, kClassAsm);   // finish, IRQ handler, NMI handler
  expectClass(0x08A9, 0x099F, kClassHexDump);  // data from the vector table on
  EXPECT_EQ(labelAt(0x08A2), "L08A2");         // the IRQ handler's forward branch
  EXPECT_EQ(counters.externalJumps, 1);        // JMP $EA31
  EXPECT_EQ(counters.bytesDiscovered, 0x08A8 - 0x086F + 1);
}

// Scrolling up from S0855 shows the rows the listing shows going down, not
// instructions decoded from operand bytes (such as "0842: sbc $CAD9").
TEST_F(DemoProgram, UpFromS0855ShowsTheListedRows) {
  scanAndTrace();
  const int32_t ups[] = {0x0852, 0x084F, 0x084D, 0x084A, 0x0847, 0x0845, 0x0844};
  int32_t top = 0x0855;
  for (int32_t want : ups) {
    top = stepBack(ws.program, top);
    EXPECT_EQ(hex4(top), hex4(want));
  }
  EXPECT_EQ(stepBackRows(ws.program, 0x0855, 7), 0x0844);
  const LineMap lineMap = drawPage(ws, top).lineMap;
  EXPECT_EQ(ws.console.trimmedRow(ws.displayPage, 1).substr(0, 4), "0844");
  for (const std::string& row : lineMapEntries(lineMap)) {
    EXPECT_TRUE(row != "0842" && row != "0840") << "a row at " << row;
  }
}

}  // namespace
}  // namespace morva
