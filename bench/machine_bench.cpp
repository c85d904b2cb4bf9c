// Speed of the emulated machine in emulated cycles per second of one core:
// a loop of everyday instructions on the RAM machine and on the C64 (with
// the KERNAL's timer interrupt), a loop polling the raster, and the public
// 6502 functional test image when it stands beside the project; an Ocean
// cartridge reading its banks and switching them.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "machine/run.h"

namespace morva {
namespace {

// A loop that never ends: indexed loads and stores, ADC, a zero-page INC,
// a subroutine with an indirect indexed load, a taken branch per pass.
std::vector<uint8_t> everydayLoop(bool interruptsOn = false) {
  std::vector<uint8_t> memory(0x10000, 0);
  if (interruptsOn) memory[0x03FF] = 0x58;  // cli
  const uint8_t code[] = {
      0xA2, 0x00,              // $0400 ldx #0
      0xBD, 0x00, 0x10,        // $0402 lda $1000,x
      0x69, 0x03,              //       adc #3
      0x9D, 0x00, 0x11,        //       sta $1100,x
      0xE6, 0x20,              //       inc $20
      0x20, 0x15, 0x04,        //       jsr $0415
      0xE8,                    //       inx
      0xD0, 0xF0,              //       bne $0402
      0x4C, 0x00, 0x04,        //       jmp $0400
      0xB1, 0x22,              // $0415 lda ($22),y
      0xC8,                    //       iny
      0x60,                    //       rts
  };
  std::copy(std::begin(code), std::end(code), memory.begin() + 0x0400);
  memory[0x23] = 0x30;
  return memory;
}

// Waits for raster line $80 and changes the border, for ever: an I/O read
// every few cycles.
std::vector<uint8_t> rasterPolling() {
  std::vector<uint8_t> memory(0x10000, 0);
  const uint8_t code[] = {
      0xAD, 0x12, 0xD0,  // $C000 lda $d012
      0xC9, 0x80,        //       cmp #$80
      0xD0, 0xF9,        //       bne $c000
      0xEE, 0x20, 0xD0,  //       inc $d020
      0x4C, 0x00, 0xC0,  //       jmp $c000
  };
  std::copy(std::begin(code), std::end(code), memory.begin() + 0xC000);
  return memory;
}

void runFor(benchmark::State& state, const std::vector<uint8_t>& memory, uint16_t entry, uint64_t budget,
            MachineKind machine = MachineKind::kRam, int32_t start = 0, int32_t end = 0xFFFF) {
  RunOptions options;
  options.machine = machine;
  options.cycles = budget;
  uint64_t cycles = 0;
  for (auto _ : state) {
    const RunRecord record = runMachine({memory.data(), start, end, {}}, entry, options);
    cycles += record.cycles;
    benchmark::DoNotOptimize(record.stopAddress);
  }
  state.counters["cycles/s"] = benchmark::Counter(static_cast<double>(cycles), benchmark::Counter::kIsRate);
}

void BM_RamMachineEverydayLoop(benchmark::State& state) { runFor(state, everydayLoop(), 0x0400, 50'000'000); }
BENCHMARK(BM_RamMachineEverydayLoop)->Unit(benchmark::kMillisecond);

void BM_C64EverydayLoop(benchmark::State& state) {
  runFor(state, everydayLoop(true), 0x03FF, 50'000'000, MachineKind::kC64, 0x03FF, 0x0419);
}
BENCHMARK(BM_C64EverydayLoop)->Unit(benchmark::kMillisecond);

void BM_C64RasterPolling(benchmark::State& state) {
  runFor(state, rasterPolling(), 0xC000, 20'000'000, MachineKind::kC64, 0xC000, 0xC00C);
}
BENCHMARK(BM_C64RasterPolling)->Unit(benchmark::kMillisecond);

// An Ocean cartridge of four banks in 16 KiB mode, each holding the same
// loop at $8009: a page read from ROML and one from ROMH into RAM, then a
// write to $DE00 for the next bank, every 256 passes.
Cartridge oceanBanks() {
  const uint8_t code[] = {
      0xA2, 0x00,        // $8009 ldx #0
      0xBD, 0x00, 0x81,  // $800B lda $8100,x
      0x9D, 0x00, 0x10,  //       sta $1000,x
      0xBD, 0x00, 0xA1,  //       lda $A100,x
      0x9D, 0x00, 0x11,  //       sta $1100,x
      0xE8,              //       inx
      0xD0, 0xF1,        //       bne $800B
      0xE6, 0x02,        //       inc $02
      0xA5, 0x02,        //       lda $02
      0x29, 0x03,        //       and #3
      0x8D, 0x00, 0xDE,  //       sta $DE00
      0x4C, 0x09, 0x80,  //       jmp $8009
  };
  const uint8_t header[] = {0x09, 0x80, 0x09, 0x80, 0xC3, 0xC2, 0xCD, '8', '0'};  // the vectors, "CBM80"
  std::string rom(0x2000, '\x5A');
  std::copy(std::begin(header), std::end(header), rom.begin());
  std::copy(std::begin(code), std::end(code), rom.begin() + sizeof header);
  Cartridge cart;
  cart.hardware = 5;
  cart.exrom = cart.game = false;
  for (uint16_t bank = 0; bank < 4; ++bank) cart.chips.push_back({0, bank, 0x8000, rom});
  return cart;
}

void BM_C64OceanBankSwitching(benchmark::State& state) {
  const Cartridge cart = oceanBanks();
  std::vector<uint8_t> memory(0x10000, 0);
  RunProgram program{memory.data(), 0x8000, 0x9FFF, {}};
  program.cartridge = &cart;
  RunOptions options;
  options.cycles = 50'000'000;
  uint64_t cycles = 0;
  for (auto _ : state) {
    const RunRecord record = runMachine(program, 0x8009, options);
    cycles += record.cycles;
    benchmark::DoNotOptimize(record.stopAddress);
  }
  state.counters["cycles/s"] = benchmark::Counter(static_cast<double>(cycles), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_C64OceanBankSwitching)->Unit(benchmark::kMillisecond);

void BM_RamMachineFunctionalTest(benchmark::State& state) {
  const std::filesystem::path image = MORVA_SOURCE_DIR "/../shared/cpu-test/6502_functional_test.bin";
  std::ifstream in(image, std::ios::binary);
  const std::vector<uint8_t> memory((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (memory.size() != 0x10000) {
    state.SkipWithError("the functional test image is not beside the project");
    return;
  }
  runFor(state, memory, 0x0400, 200'000'000);
}
BENCHMARK(BM_RamMachineFunctionalTest)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace morva

BENCHMARK_MAIN();
