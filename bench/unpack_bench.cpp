// What watching a run for unpacking costs: the same C64 runs with and
// without the UnpackWatcher, in emulated cycles per second of one core.
//   - a main loop in the loaded program, which writes nothing it runs: the
//     watcher looks at every instruction start there;
//   - the same loop copied to $4000 (512 bytes) and run there: after the
//     copy is entered the watcher sees nothing until execution leaves it;
//   - the packed test program big.lz77.prg, unpacked and run to its end.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "analyse/unpack.h"

namespace morva {
namespace {

constexpr uint64_t kBudget = 20'000'000;

// At $1000: a loop summing a table into zero page, with a subroutine and
// interrupts on (the KERNAL's timer interrupt runs 60 times a second);
// with `copied`, a loader at $0F00 first copies $1000-$11FF to $4000 and
// jumps there.
std::vector<uint8_t> summingLoop(bool copied) {
  std::vector<uint8_t> memory(0x10000, 0);
  const uint8_t loop[] = {
      0x58,              // $1000 cli
      0xA0, 0x00,        // $1001 ldy #0
      0xB9, 0x00, 0x20,  // $1003 lda $2000,y
      0x18,              //       clc
      0x65, 0x40,        //       adc $40
      0x85, 0x40,        //       sta $40
      0x20, 0x14, 0x10,  //       jsr $1014 (relocated by the copy: $4014)
      0xC8,              //       iny
      0xD0, 0xF2,        //       bne $1003
      0xF0, 0xEE,        //       beq $1001
      0x00,              // $1013
      0xE6, 0x41,        // $1014 inc $41
      0x60,              //       rts
  };
  std::copy(std::begin(loop), std::end(loop), memory.begin() + 0x1000);
  if (!copied) return memory;
  memory[0x100D] = 0x40;  // jsr $4014
  const uint8_t loader[] = {
      0xA2, 0x00,        // $0F00 ldx #0
      0xBD, 0x00, 0x10,  // $0F02 lda $1000,x
      0x9D, 0x00, 0x40,  //       sta $4000,x
      0xBD, 0x00, 0x11,  //       lda $1100,x
      0x9D, 0x00, 0x41,  //       sta $4100,x
      0xE8,              //       inx
      0xD0, 0xF1,        //       bne $0F02
      0x4C, 0x00, 0x40,  //       jmp $4000
  };
  std::copy(std::begin(loader), std::end(loader), memory.begin() + 0x0F00);
  return memory;
}

std::vector<uint8_t> packedProgram(int32_t& start, int32_t& end) {
  std::ifstream in(MORVA_SOURCE_DIR "/tests/packers/fixtures/big.lz77.prg", std::ios::binary);
  const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<uint8_t> memory(0x10000, 0);
  if (bytes.size() < 3) return memory;
  start = bytes[0] | bytes[1] << 8;
  end = start + static_cast<int32_t>(bytes.size()) - 3;
  std::copy(bytes.begin() + 2, bytes.end(), memory.begin() + start);
  return memory;
}

void runFor(benchmark::State& state, const std::vector<uint8_t>& memory, int32_t start, int32_t end,
            uint16_t entry, bool watched) {
  RunOptions options;
  options.cycles = kBudget;
  uint64_t cycles = 0;
  const RunProgram program{memory.data(), start, end, {}};
  for (auto _ : state) {
    if (watched) {
      const UnpackRun run = runUnpacking(program, entry, options);
      cycles += run.record.cycles;
      benchmark::DoNotOptimize(run.unpacked.has_value());
    } else {
      const RunRecord record = runMachine(program, entry, options);
      cycles += record.cycles;
      benchmark::DoNotOptimize(record.stopAddress);
    }
  }
  state.counters["cycles/s"] = benchmark::Counter(static_cast<double>(cycles), benchmark::Counter::kIsRate);
}

void BM_LoopInTheProgram(benchmark::State& state) {
  runFor(state, summingLoop(false), 0x1000, 0x1016, 0x1000, state.range(0) != 0);
}
BENCHMARK(BM_LoopInTheProgram)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_LoopCopiedAndRun(benchmark::State& state) {
  runFor(state, summingLoop(true), 0x0F00, 0x11FF, 0x0F00, state.range(0) != 0);
}
BENCHMARK(BM_LoopCopiedAndRun)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_PackedProgram(benchmark::State& state) {
  int32_t start = 0;
  int32_t end = -1;
  const std::vector<uint8_t> memory = packedProgram(start, end);
  if (end < start) return state.SkipWithError("tests/packers/fixtures/big.lz77.prg is missing");
  runFor(state, memory, start, end, 0x080D, state.range(0) != 0);
}
BENCHMARK(BM_PackedProgram)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace morva

BENCHMARK_MAIN();
