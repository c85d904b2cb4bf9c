// The time the analysis (+a) adds after the trace, on 64 KiB programs: the
// benchmark program of bench/make_big_program.py (all code: every step
// looks at everything and finds nothing), and the same range of bytes of
// chance (a little code, the rest data: every word and gap is a
// candidate, and the trials run).  The steps alone (without the run), and
// the whole analysis with the run on the C64: the big program returns to
// BASIC at once, the bytes of chance start with a main loop that spends the
// whole default budget of 20,000,000 cycles.  And a program of 200
// branches the run takes one way only, each side not taken a path explored
// (as many as the analysis explores) before a loop that spends the budget.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <memory>
#include <random>
#include <string>

#include "analyse/analysis.h"
#include "analyse/run_analysis.h"
#include "app/headless.h"
#include "trace/entry_labels.h"
#include "trace/labels.h"
#include "trace/spawn_queue.h"
#include "trace/tracer.h"

namespace {

std::unique_ptr<morva::Workspace> bigProgram() {
  const std::string file = "/tmp/morva-analysis-bench-big.prg";
  const std::string command =
      std::string("python3 ") + MORVA_SOURCE_DIR + "/bench/make_big_program.py " + file + " >/dev/null";
  if (std::system(command.c_str()) != 0) {
    std::fprintf(stderr, "cannot run %s\n", command.c_str());
    std::exit(1);
  }
  auto ws = std::make_unique<morva::Workspace>();
  const morva::HeadlessStart start = morva::startHeadless(*ws, "+b", file);
  std::remove(file.c_str());
  if (start.status != 0) {
    std::fprintf(stderr, "cannot load %s: %s\n", file.c_str(), start.message.c_str());
    std::exit(1);
  }
  return ws;
}

// $0801-$FFEF of bytes of chance (a fixed seed), with a routine at $0801
// that the trace follows: it calls a routine at $8000 and one at $F000,
// then loops (inc $d020 / jmp) with the KERNAL's interrupt running.
std::unique_ptr<morva::Workspace> chanceProgram() {
  auto ws = std::make_unique<morva::Workspace>();
  ws->program.startAddress = 0x0801;
  ws->program.endAddress = 0xFFEF;
  std::mt19937 random(64);
  for (int32_t a = ws->program.startAddress; a <= ws->program.endAddress; ++a) {
    ws->program.memory[static_cast<size_t>(a)] = static_cast<uint8_t>(random());
    ws->program.classes[static_cast<size_t>(a)] = morva::kClassHexDump;
  }
  // jsr $8000, jsr $F000, inc $d020, jmp $0807
  const uint8_t main[] = {0x20, 0x00, 0x80, 0x20, 0x00, 0xF0, 0xEE, 0x20, 0xD0, 0x4C, 0x07, 0x08};
  const uint8_t sub[] = {0xA9, 0x00, 0x8D, 0x20, 0xD0, 0x60};         // lda #0, sta $d020, rts
  for (size_t k = 0; k < sizeof main; ++k) ws->program.memory[0x0801 + k] = main[k];
  for (size_t k = 0; k < sizeof sub; ++k) {
    ws->program.memory[0x8000 + k] = sub[k];
    ws->program.memory[0xF000 + k] = sub[k];
  }
  morva::addLabel(ws->program.labels, 0x0801, "");
  morva::nameEntryPoint(ws->program, 0x0801);
  morva::pushSpawn(*ws, 0x0801, "S");
  morva::traceQuietly(*ws);
  return ws;
}

// $0801-$FFEF: 200 branches that the run takes one way only (lda #1 / beq
// / jmp over an inc $d020), then a loop that counts in memory for the whole
// budget (inc $2000 / jmp); the rest zeros.  Every path explored from a
// branch runs its full length.
std::unique_ptr<morva::Workspace> branchProgram() {
  auto ws = std::make_unique<morva::Workspace>();
  ws->program.startAddress = 0x0801;
  ws->program.endAddress = 0xFFEF;
  for (int32_t a = ws->program.startAddress; a <= ws->program.endAddress; ++a) {
    ws->program.memory[static_cast<size_t>(a)] = 0;
    ws->program.classes[static_cast<size_t>(a)] = morva::kClassHexDump;
  }
  int32_t pc = 0x0801;
  auto put = [&](std::initializer_list<int> bytes) {
    for (const int b : bytes) ws->program.memory[static_cast<size_t>(pc++)] = static_cast<uint8_t>(b);
  };
  for (int k = 0; k < 200; ++k) {
    const int32_t next = pc + 10;
    put({0xA9, 0x01, 0xF0, 0x03, 0x4C, next & 0xFF, next >> 8, 0xEE, 0x20, 0xD0});
  }
  const int32_t loop = pc;
  put({0xEE, 0x00, 0x20, 0x4C, loop & 0xFF, loop >> 8});
  morva::addLabel(ws->program.labels, 0x0801, "");
  morva::nameEntryPoint(ws->program, 0x0801);
  morva::pushSpawn(*ws, 0x0801, "S");
  morva::traceQuietly(*ws);
  return ws;
}

void analyse(benchmark::State& state, morva::Workspace& ws, bool run) {
  const auto classes = ws.program.classes;
  const morva::LabelTable labels = ws.program.labels;
  int32_t found = 0;
  int32_t paths = 0;
  for (auto _ : state) {
    const morva::AnalysisReport report = run ? morva::analyseWorkspace(ws) : morva::analyseProgram(ws.program, nullptr);
    found = report.counts.codeBytes();
    paths = report.counts.paths;
    state.PauseTiming();
    ws.program.classes = classes;
    ws.program.labels = labels;
    state.ResumeTiming();
  }
  state.SetLabel(std::to_string(found) + " code bytes found, " + std::to_string(paths) + " paths explored");
}

void BM_StepsAllCode(benchmark::State& state) {
  static const std::unique_ptr<morva::Workspace> ws = bigProgram();
  analyse(state, *ws, false);
}
BENCHMARK(BM_StepsAllCode)->Unit(benchmark::kMillisecond);

void BM_StepsChanceBytes(benchmark::State& state) {
  static const std::unique_ptr<morva::Workspace> ws = chanceProgram();
  analyse(state, *ws, false);
}
BENCHMARK(BM_StepsChanceBytes)->Unit(benchmark::kMillisecond);

void BM_AnalysisAllCode(benchmark::State& state) {
  static const std::unique_ptr<morva::Workspace> ws = bigProgram();
  analyse(state, *ws, true);
}
BENCHMARK(BM_AnalysisAllCode)->Unit(benchmark::kMillisecond);

void BM_AnalysisChanceBytesWholeBudget(benchmark::State& state) {
  static const std::unique_ptr<morva::Workspace> ws = chanceProgram();
  analyse(state, *ws, true);
}
BENCHMARK(BM_AnalysisChanceBytesWholeBudget)->Unit(benchmark::kMillisecond);

void BM_AnalysisBranchesWholeBudget(benchmark::State& state) {
  static const std::unique_ptr<morva::Workspace> ws = branchProgram();
  analyse(state, *ws, true);
}
BENCHMARK(BM_AnalysisBranchesWholeBudget)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
