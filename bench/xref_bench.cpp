// Speed of the cross-reference index on the 64 KiB program of
// bench/make_big_program.py: building it (once per change of the classes or
// memory) and answering one query.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "core/workspace.h"
#include "trace/xrefs.h"

namespace morva {
namespace {

// The program as the trace leaves it: the launcher line as BASIC, every
// byte from $080D to the end as code (the trace reaches all of it but two
// padding bytes).
std::unique_ptr<Workspace> bigProgram() {
  auto ws = std::make_unique<Workspace>();
  const std::string path = "xref_bench_big.prg";
  const std::string command = "python3 " MORVA_SOURCE_DIR "/bench/make_big_program.py " + path;
  if (std::system(command.c_str()) != 0) return nullptr;
  std::ifstream in(path, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::remove(path.c_str());
  if (bytes.size() < 3) return nullptr;
  const int32_t start = static_cast<unsigned char>(bytes[0]) + 256 * static_cast<unsigned char>(bytes[1]);
  ws->program.startAddress = start;
  ws->program.endAddress = start + static_cast<int32_t>(bytes.size()) - 3;
  for (size_t i = 2; i < bytes.size(); ++i) {
    const int32_t a = start + static_cast<int32_t>(i) - 2;
    writeByte(*ws, a, static_cast<unsigned char>(bytes[i]));
    setClass(*ws, a, a < 0x080D ? kClassBasic : kClassAsm);
  }
  return ws;
}

void BM_BuildXrefIndex(benchmark::State& state) {
  const auto ws = bigProgram();
  if (!ws) {
    state.SkipWithError("cannot make the 64 KiB program");
    return;
  }
  XrefIndex index;
  for (auto _ : state) {
    buildXrefIndex(ws->program, index);
    benchmark::DoNotOptimize(index.entries.data());
  }
  state.counters["references"] = static_cast<double>(index.entries.size());
}
BENCHMARK(BM_BuildXrefIndex)->Unit(benchmark::kMillisecond);

// One query as the browser makes it: the freshness check, then the list of
// the busiest target (the VIC border register every block writes) walked.
void BM_XrefQuery(benchmark::State& state) {
  const auto ws = bigProgram();
  if (!ws) {
    state.SkipWithError("cannot make the 64 KiB program");
    return;
  }
  XrefIndex index;
  currentXrefs(ws->program, index);
  size_t found = 0;
  for (auto _ : state) {
    int32_t sum = 0;
    for (const XrefEntry& e : xrefsTo(currentXrefs(ws->program, index), 0xD020)) sum += e.from;
    benchmark::DoNotOptimize(sum);
    found = xrefsTo(index, 0xD020).size();
  }
  state.counters["references"] = static_cast<double>(found);
}
BENCHMARK(BM_XrefQuery)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace morva

BENCHMARK_MAIN();
