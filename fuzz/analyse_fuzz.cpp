// Fuzz target: the analysis (without its run) over any program after its
// trace, with classes of the user's here and there, and a run's evidence.
//
// Input: 2 bytes start address, 1 byte flags, then the program's bytes.
//   flags bit 0: trace from the start address first;
//         bit 1: give every byte whose low nibble is $E a class of the
//                user's (Sprite), as after "c";
//         bit 2: a run's evidence: every byte whose high nibble is $2 or $6
//                executed, every byte whose low nibble is $0 read.
// Invariants: no class but Hex Dump and Asm changes; an Asm byte stays Asm
// unless it became inline data (ASCII or Hex Dump, only with a run); every
// class the analysis sets is Asm, Word Dump, ASCII or Hex Dump; a second
// analysis of its result finds no more code from tables, pointers or gaps.
#include <algorithm>
#include <vector>

#include "analyse/analysis.h"
#include "fuzz_support.h"
#include "trace/spawn_queue.h"
#include "trace/tracer.h"

using namespace morva;
using namespace morva::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ByteReader in(data, size);
  const int32_t start = in.word();
  const uint8_t flags = in.byte();
  const size_t length = std::min<size_t>(in.left(), static_cast<size_t>(kAddressSpace - start));
  if (length == 0) return 0;
  const uint8_t* program = in.rest();

  Harness h;
  Workspace& ws = *h.ws;
  ws.program.startAddress = start;
  ws.program.endAddress = start + static_cast<int32_t>(length) - 1;
  for (size_t i = 0; i < length; ++i) {
    const int32_t a = start + static_cast<int32_t>(i);
    writeByte(ws, a, program[i]);
    setClass(ws, a, (flags & 2) && (program[i] & 0x0F) == 0x0E ? kClassSprite : kClassHexDump);
  }
  if (flags & 1) {
    pushSpawn(ws, start, "S");
    traceQuietly(ws);
  }
  RunEvidence run;
  for (size_t i = 0; i < length; ++i) {
    const uint8_t b = program[i];
    if ((b >> 4) == 2 || (b >> 4) == 6) run.seen[static_cast<size_t>(start) + i] |= kSeenExecuted;
    if ((b & 0x0F) == 0) run.seen[static_cast<size_t>(start) + i] |= kSeenRead;
  }
  const bool withRun = (flags & 4) != 0;
  const auto before = ws.program.classes;
  analyseProgram(ws.program, withRun ? &run : nullptr);

  for (int32_t a = 0; a < kAddressSpace; ++a) {
    const ByteClass was = before[static_cast<size_t>(a)];
    const ByteClass now = ws.program.classes[static_cast<size_t>(a)];
    if (was == now) continue;
    check(was == kClassHexDump || was == kClassAsm, "a class of the user's changed");
    check(now == kClassAsm || now == kClassWordDump || now == kClassAsciiDump || now == kClassHexDump,
          "the analysis set a class of its own");
    if (was == kClassAsm) check(withRun && now != kClassWordDump, "code became data without a run");
  }
  const AnalysisCounts again = analyseProgram(ws.program, nullptr).counts;
  check(again.tableBytes + again.pointerBytes + again.gapBytes == 0 || withRun,
        "a second analysis found more code");
  return 0;
}
