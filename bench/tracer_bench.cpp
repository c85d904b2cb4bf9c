// Speed of the code-flow tracer over a whole 64 KiB image, with and without
// its per-step status display.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "console/scripted_backend.h"
#include "render/tracer_display.h"
#include "trace/instructions.h"
#include "trace/labels.h"
#include "trace/spawn_queue.h"
#include "trace/tracer.h"

namespace morva {
namespace {

enum class Image { kStraight, kMixed };

// $0000-$FFFF loaded.  Straight: 21845 three-byte LDA absolute and a final
// RTS at $FFFF, one long trail.  Mixed: 16-byte blocks of immediate,
// zero-page, a branch to the next instruction, a JSR to the next
// instruction, one-byte and absolute instructions, so the queue and the
// label table (until it is full) grow as in real programs.
void fillImage(Workspace& ws, Image image) {
  ws.program.startAddress = 0x0000;
  ws.program.endAddress = 0xFFFF;
  if (image == Image::kStraight) {
    for (int32_t a = 0; a + 2 < 0xFFFF; a += 3) {
      ws.program.memory[static_cast<size_t>(a)] = 0xAD;
      ws.program.memory[static_cast<size_t>(a) + 1] = 0x00;
      ws.program.memory[static_cast<size_t>(a) + 2] = 0x10;
    }
  } else {
    for (int32_t a = 0; a < 0x10000; a += 16) {
      const int32_t jsrTarget = a + 9;
      const uint8_t block[16] = {0xA9, 0x01,                    // lda #$01
                                 0x85, 0xFB,                    // sta $FB
                                 0xD0, 0x00,                    // bne to the next instruction
                                 0x20, static_cast<uint8_t>(jsrTarget & 0xFF),
                                 static_cast<uint8_t>((jsrTarget >> 8) & 0xFF),  // jsr to the next one
                                 0xE8,                          // inx
                                 0xAD, 0x00, 0x10,              // lda $1000
                                 0xC8,                          // iny
                                 0xEA, 0xEA};                   // nop, nop
      for (int k = 0; k < 16; ++k) ws.program.memory[static_cast<size_t>(a + k)] = block[k];
    }
  }
  ws.program.memory[0xFFFF] = 0x60;  // rts
}

struct Setup {
  std::unique_ptr<Workspace> ws = std::make_unique<Workspace>();
  ScriptedBackend backend;
  Setup(Image image, int verbosity) {
    backend.keepFrames = false;
    ws->console.attach(&backend);
    ws->console.setMode();
    ws->verbosity = verbosity;
    fillImage(*ws, image);
  }
  void reset() {
    ws->program.classes.fill(kClassHexDump);
    clearLabels(ws->program.labels);
    ws->console.clearScreen();
    pushSpawn(*ws, 0x0000, "S");
  }
};

void traceWithStatus(benchmark::State& state, Image image) {
  Setup s(image, static_cast<int>(state.range(0)));
  int64_t bytes = 0;
  for (auto _ : state) {
    state.PauseTiming();
    s.reset();
    s.backend.key("k");  // for the summary's "Press any key..."
    state.ResumeTiming();
    const TraceCounters c = runTracer(*s.ws);
    benchmark::DoNotOptimize(c);
    bytes += c.bytesDiscovered;
  }
  state.counters["bytes"] = benchmark::Counter(static_cast<double>(bytes), benchmark::Counter::kIsRate);
}

// The same trails through traceStep alone (traceQuietly): no status block,
// no summary, no key poll.  What the status display costs is the difference.
void traceStepsOnly(benchmark::State& state, Image image) {
  Setup s(image, 0);
  int64_t bytes = 0;
  for (auto _ : state) {
    state.PauseTiming();
    s.reset();
    state.ResumeTiming();
    const TraceCounters c = traceQuietly(*s.ws);
    benchmark::DoNotOptimize(c);
    bytes += c.bytesDiscovered;
  }
  state.counters["bytes"] = benchmark::Counter(static_cast<double>(bytes), benchmark::Counter::kIsRate);
}

// A plain walk over the straight image that only decodes lengths and sets
// classes: the floor under any tracer.
void classifyOnly(benchmark::State& state) {
  Setup s(Image::kStraight, 0);
  for (auto _ : state) {
    s.ws->program.classes.fill(kClassHexDump);
    int32_t pc = 0;
    while (pc <= 0xFFFF) {
      const int32_t length = instructionLength(readByte(*s.ws, pc));
      for (int32_t k = 0; k < length; ++k) setClass(*s.ws, pc + k, kClassAsm);
      pc += length;
    }
    benchmark::DoNotOptimize(s.ws->program.classes.data());
  }
}

void BM_TraceStraight(benchmark::State& state) { traceWithStatus(state, Image::kStraight); }
void BM_TraceMixed(benchmark::State& state) { traceWithStatus(state, Image::kMixed); }
void BM_TraceStepsOnlyStraight(benchmark::State& state) { traceStepsOnly(state, Image::kStraight); }
void BM_TraceStepsOnlyMixed(benchmark::State& state) { traceStepsOnly(state, Image::kMixed); }
void BM_ClassifyOnly(benchmark::State& state) { classifyOnly(state); }

BENCHMARK(BM_TraceStraight)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TraceMixed)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TraceStepsOnlyStraight)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TraceStepsOnlyMixed)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ClassifyOnly)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace morva

BENCHMARK_MAIN();
