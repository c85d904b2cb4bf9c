// Speed of the listing: one page drawn (every key redraws it) and one page
// up (49 steps back), for a page of each class, for a mixed program, for
// code over the whole 64 KiB, and a page of commented code.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "trace/builtin_labels.h"
#include "console/scripted_backend.h"
#include "core/workspace.h"
#include "render/asm_row.h"
#include "render/page.h"
#include "render/step_back.h"
#include "trace/labels.h"

namespace morva {
namespace {

constexpr int32_t kStart = 0x0801;
constexpr int32_t kLength = 0x4000;

struct Bench {
  std::unique_ptr<Workspace> ws = std::make_unique<Workspace>();
  ScriptedBackend backend;
  PageFound page;

  Bench() {
    backend.keepFrames = false;
    ws->console.attach(&backend);
    ws->console.setMode();
    loadBuiltinLabels(*ws);
    ws->program.startAddress = kStart;
    ws->program.endAddress = kStart + kLength - 1;
  }
  void fill(int32_t from, const std::vector<int>& bytes, int cls) {
    for (size_t i = 0; i < bytes.size(); ++i) {
      writeByte(*ws, from + static_cast<int32_t>(i), bytes[i]);
      setClass(*ws, from + static_cast<int32_t>(i), cls);
    }
  }
};

// A loop of typical code: loads, stores to I/O, a jsr to the kernal, branches.
std::vector<int> codeBytes(int n) {
  const std::vector<int> pattern = {0xA9, 0x41, 0x8D, 0x20, 0xD0, 0x20, 0xD2, 0xFF, 0xB1, 0xFB,
                                    0x9D, 0x00, 0x04, 0xE8, 0xD0, 0xF2, 0xA5, 0x02, 0x0A};
  std::vector<int> out;
  while (static_cast<int>(out.size()) < n) out.insert(out.end(), pattern.begin(), pattern.end());
  out.resize(static_cast<size_t>(n));
  return out;
}

// BASIC lines of about 40 characters: 10 PRINT "HELLO WORLD":GOTO 10 ...
std::vector<int> basicBytes(int32_t at, int n) {
  std::vector<int> out;
  int number = 10;
  while (static_cast<int>(out.size()) + 40 < n) {
    const std::vector<int> text = {0x99, 0x22, 0x48, 0x45, 0x4C, 0x4C, 0x4F, 0x20, 0x57, 0x4F,
                                   0x52, 0x4C, 0x44, 0x22, 0x3A, 0x89, 0x20, 0x31, 0x30, 0x3A,
                                   0x9E, 0x32, 0x30, 0x36, 0x31, 0xFF};
    const int32_t next = at + static_cast<int32_t>(out.size()) + 4 + static_cast<int32_t>(text.size()) + 1;
    out.insert(out.end(), {next & 0xFF, (next >> 8) & 0xFF, number & 0xFF, number >> 8});
    out.insert(out.end(), text.begin(), text.end());
    out.push_back(0);
    number += 10;
  }
  out.insert(out.end(), {0, 0});
  return out;
}

std::vector<int> dataBytes(int n) {
  std::vector<int> out;
  for (int i = 0; i < n; ++i) out.push_back((i * 37 + 11) & 0xFF);
  return out;
}

void fillClass(Bench& b, int cls) {
  if (cls == kClassAsm) {
    b.fill(kStart, codeBytes(kLength), cls);
  } else if (cls == kClassBasic) {
    b.fill(kStart, basicBytes(kStart, kLength), cls);
  } else {
    b.fill(kStart, dataBytes(kLength), cls);
  }
}

// A launcher line, code, a sprite and text, as a small game would start.
void fillMixed(Bench& b) {
  const std::vector<int> launcher = {0x0B, 0x08, 0x0A, 0x00, 0x9E, 0x32, 0x30,
                                     0x36, 0x31, 0x00, 0x00, 0x00};
  b.fill(kStart, launcher, kClassBasic);
  b.fill(0x080D, codeBytes(60), kClassAsm);
  b.fill(0x080D + 60, {0x60}, kClassAsm);
  b.fill(0x080D + 61, dataBytes(63), kClassSprite);
  b.fill(0x080D + 124, dataBytes(400), kClassAsciiDump);
  b.fill(0x080D + 524, dataBytes(kLength - 536), kClassHexDump);
  addLabel(b.ws->program.labels, 0x080D, "Entry00");
  addLabel(b.ws->program.labels, 0x080D + 61, "sprite");
}

const int kClasses[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};

void BM_DrawPage(benchmark::State& state) {
  Bench b;
  const int cls = static_cast<int>(state.range(0));
  fillClass(b, cls);
  const int32_t top = kStart + 0x1000;
  for (auto _ : state) {
    b.page = drawPage(*b.ws, top);
    benchmark::DoNotOptimize(b.page.lineMap.entries.data());
  }
  state.SetLabel("class " + std::to_string(cls));
}

void BM_DrawPageMixed(benchmark::State& state) {
  Bench b;
  fillMixed(b);
  for (auto _ : state) {
    b.page = drawPage(*b.ws, kStart);
    benchmark::DoNotOptimize(b.page.lineMap.entries.data());
  }
}

// A page of code with a comment on every row, of the length given: the
// longest a comment file may hold (255 characters), or one of 5 MB put
// there directly, which only its first columns may cost.
void BM_DrawPageComments(benchmark::State& state) {
  Bench b;
  fillClass(b, kClassAsm);
  const int32_t top = kStart + 0x1000;
  const std::string comment(static_cast<size_t>(state.range(0)), 'x');
  for (int32_t a = top; a < top + 47 * 3; ++a) b.ws->program.comments[static_cast<uint16_t>(a)] = comment;
  for (auto _ : state) {
    b.page = drawPage(*b.ws, top);
    benchmark::DoNotOptimize(b.page.lineMap.entries.data());
  }
  state.SetLabel(std::to_string(state.range(0)) + " characters each");
}

// A page up: 49 steps back, each from the result of the one before.
void BM_PageUp(benchmark::State& state) {
  Bench b;
  const int cls = static_cast<int>(state.range(0));
  fillClass(b, cls);
  // Start on a row start: the top of the page after a few pages down.
  int32_t top = kStart;
  for (int i = 0; i < 40; ++i) {
    b.page = drawPage(*b.ws, top);
    top = b.page.nextPageAddress;
  }
  for (auto _ : state) {
    int32_t a = top;
    a = stepBackRows(b.ws->program, a, 49);
    benchmark::DoNotOptimize(a);
  }
  state.SetLabel("class " + std::to_string(cls) + " from " + hex4(top));
}

void BM_PageUpMixed(benchmark::State& state) {
  Bench b;
  fillMixed(b);
  const int32_t from = 0x080D + 524 + 32;  // a few hex rows below the text
  for (auto _ : state) {
    benchmark::DoNotOptimize(stepBackRows(b.ws->program, from, 49));
  }
}

// Code over the whole 64 KiB, paged up (and stepped up one row) from the
// last page: the steps decode the code run from its first byte.
struct WholeCodeRun : Bench {
  int32_t top = 0;
  WholeCodeRun() {
    ws->program.startAddress = 0;
    ws->program.endAddress = 0xFFFF;
    fill(0, codeBytes(0x10000), kClassAsm);
    // A row start near the end: the row after the last one below $FFC0.
    for (int32_t p = 0; p < 0xFFC0;) {
      top = p;
      bool flowBreak = false;
      p = asmRowEnd(ws->program, p, flowBreak);
    }
  }
};

void BM_PageUpWholeCodeRun(benchmark::State& state) {
  WholeCodeRun b;
  for (auto _ : state) benchmark::DoNotOptimize(stepBackRows(b.ws->program, b.top, 49));
  state.SetLabel("from " + hex4(b.top));
}

void BM_UpWholeCodeRun(benchmark::State& state) {
  WholeCodeRun b;
  for (auto _ : state) benchmark::DoNotOptimize(stepBack(b.ws->program, b.top));
  state.SetLabel("from " + hex4(b.top));
}

void classArgs(benchmark::internal::Benchmark* bench) {
  for (int cls : kClasses) bench->Arg(cls);
}

BENCHMARK(BM_DrawPage)->Apply(classArgs);
BENCHMARK(BM_DrawPageMixed);
BENCHMARK(BM_DrawPageComments)->Arg(255)->Arg(5 << 20);
BENCHMARK(BM_PageUp)->Apply(classArgs);
BENCHMARK(BM_PageUpMixed);
BENCHMARK(BM_PageUpWholeCodeRun);
BENCHMARK(BM_UpWholeCodeRun);

}  // namespace
}  // namespace morva

BENCHMARK_MAIN();
