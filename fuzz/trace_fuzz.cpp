// Fuzz target: the BASIC launcher scan and the code-flow tracer over any
// memory image, start address and list of entry points.
//
// Input: 1 byte flags, 2 bytes start address, 2 bytes launcher address,
// 1 byte entry count (0..15) and 3 bytes per entry, 1 byte of typed-ahead
// key choice, then the program's bytes.
//   flags bit 0: scan a launcher (at the start address, or with bit 1 at the
//                launcher address); bits 2-3: verbosity 0..3; bit 4: load
//                the built-in labels; bit 5: some bytes are code already
//                (every byte whose low nibble is $F), as after a first trace.
// A launcher without its end flag stops the program; that is a legitimate
// end and is accepted.
#include <algorithm>
#include <vector>

#include "render/tracer_display.h"
#include "trace/builtin_labels.h"
#include "entry/entry_points.h"
#include "entry/launcher.h"
#include "fuzz_support.h"
#include "trace/spawn_queue.h"
#include "trace/tracer.h"

using namespace morva;
using namespace morva::fuzz;

namespace {

// True when address (mod 65536) lies in [from, from + length).
bool inWrappedRange(int32_t address, int32_t from, int64_t length) {
  if (length <= 0) return false;
  if (length >= kAddressSpace) return true;
  const int64_t offset = (int64_t{wrapAddress(address)} - wrapAddress(from) + kAddressSpace) % kAddressSpace;
  return offset < length;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ByteReader in(data, size);
  const uint8_t flags = in.byte();
  const int32_t start = in.word();
  const int32_t launcherAt = in.word();
  const int entryCount = in.byte() & 15;
  std::vector<int32_t> entries;
  for (int i = 0; i < entryCount; ++i) {
    const uint32_t raw = in.word() | (static_cast<uint32_t>(in.byte()) << 16);
    entries.push_back(static_cast<int32_t>(raw % (4u * kAddressSpace)) - kAddressSpace);
  }
  const uint8_t aheadChoice = in.byte();
  const size_t length = std::min<size_t>(in.left(), kAddressSpace);
  const uint8_t* program = in.rest();

  Harness h;
  Workspace& ws = *h.ws;
  int verbosity = (flags >> 2) & 3;
  if (verbosity == 3 && length > 512) verbosity = 2;  // class runs every step: keep it quick
  ws.verbosity = verbosity;
  if (flags & 16) loadBuiltinLabels(ws);

  ws.program.startAddress = start;
  ws.program.endAddress = start + static_cast<int32_t>(length) - 1;
  for (size_t i = 0; i < length; ++i) {
    writeByte(ws, start + static_cast<int32_t>(i), program[i]);
    setClass(ws, start + static_cast<int32_t>(i), kClassHexDump);
    if ((flags & 32) && (program[i] & 0x0F) == 0x0F) setClass(ws, start + static_cast<int32_t>(i), kClassAsm);
  }
  const auto classesBefore = ws.program.classes;

  // A key typed ahead that is not Esc must be dropped by the tracer's poll.
  if (aheadChoice & 1) h.backend.typeAhead(std::string(1, static_cast<char>('a' + (aheadChoice >> 1) % 26)));
  h.backend.key(" ");  // "Press any key..." after the summary

  int32_t launcherStart = -1;
  try {
    for (int32_t e : entries) {
      const bool made = addEntryPoint(ws, e);
      check(made == (e >= 0 && e < kAddressSpace), "entry points are 0..65535");
    }
    checkLabelTable(ws.program.labels);
    if (flags & 1) {
      ws.launcherOption = (flags & 2) ? launcherAt : kLauncherAtStart;
      launcherStart = (flags & 2) ? launcherAt : start;
      if (const std::optional<RunStop> stop = scanLauncher(ws)) {
        check(stop->status == kExitNoEndFlag, "a launcher stops only without its end flag");
        checkLabelTable(ws.program.labels);
        return 0;
      }
      checkLabelTable(ws.program.labels);
    }
    runTracer(ws);
  } catch (const ProgramStopped&) {
    fail("only a launcher without end flag stops");
  }

  check(waitingSpawns(ws) == 0, "the queue is empty after the trace");
  checkLabelTable(ws.program.labels);

  // The launcher marks BASIC up to the program's end; the tracer marks
  // code, at most two operand bytes past the end.
  const int64_t rangeLength = int64_t{ws.program.endAddress} - ws.program.startAddress + 1;
  for (int32_t a = 0; a < kAddressSpace; ++a) {
    const ByteClass before = classesBefore[a];
    const ByteClass after = ws.program.classes[a];
    if (after == before) continue;
    if (after == kClassBasic) {
      // The scan walks from the launcher's start (which a +b switch may put
      // anywhere) up to the end of the program at most.
      check(launcherStart >= 0, "BASIC only from a launcher scan");
      const int64_t from = std::min<int64_t>(launcherStart, start);
      check(inWrappedRange(a, static_cast<int32_t>(from), int64_t{ws.program.endAddress} - from + 1),
            "BASIC only from the launcher's start to the program's end");
    } else if (after == kClassAsm) {
      check(inWrappedRange(a, start, rangeLength + 2), "code only inside the program or its last operand");
    } else {
      fail("the trace gives no class but BASIC and code");
    }
  }
  return 0;
}
