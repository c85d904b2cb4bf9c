// Export of the 64 KiB benchmark program (bench/make_big_program.py) in
// each format: load and trace once as morva-export does, then time the
// generation of the text alone.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "app/headless.h"
#include "export/export_format.h"

namespace {

morva::Workspace& bigProgram() {
  static std::unique_ptr<morva::Workspace> ws = [] {
    const std::string file = "/tmp/morva-export-bench-big.prg";
    const std::string command =
        std::string("python3 ") + MORVA_SOURCE_DIR + "/bench/make_big_program.py " + file + " >/dev/null";
    if (std::system(command.c_str()) != 0) {
      std::fprintf(stderr, "cannot run %s\n", command.c_str());
      std::exit(1);
    }
    auto w = std::make_unique<morva::Workspace>();
    const morva::HeadlessStart start = morva::startHeadless(*w, "+b", file);
    if (start.status != 0) {
      std::fprintf(stderr, "cannot load %s: %s\n", file.c_str(), start.message.c_str());
      std::exit(1);
    }
    std::remove(file.c_str());
    return w;
  }();
  return *ws;
}

void BM_Export(benchmark::State& state) {
  const morva::ExportFormat& format = morva::exportFormats()[state.range(0)];
  morva::Workspace& ws = bigProgram();
  const morva::ExportInfo info = morva::exportInfo("big.prg", "+b", "big.out");
  size_t bytes = 0;
  for (auto _ : state) {
    std::string text;
    std::string reason;
    if (!morva::exportProgram(ws.program, format, info, text, reason)) state.SkipWithError(reason.c_str());
    bytes = text.size();
    benchmark::DoNotOptimize(text.data());
  }
  state.SetLabel(std::string(format.name) + ", " + std::to_string(bytes) + " bytes");
}
BENCHMARK(BM_Export)->DenseRange(0, morva::kExportFormatCount - 1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
