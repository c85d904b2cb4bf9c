// Fuzz target: drawPage and stepBack over any memory image, class map (every
// class value 0 to 255), label table and top address.
//
// Input: 2 bytes start address, 2 bytes top offset, 1 byte mode (bit 0: a
// selection, bit 1: comments), 2 bytes selection offsets, 1 byte label
// count (0..63) and 3 bytes per label, then the rest split in two halves: the program's bytes, and class
// runs of 2 bytes each (class, run length 1..32) laid over the program.
//
// Checked while paging: paging down from the top (nextPageAddress) stays in
// the program and ends on a page whose next page is itself; stepping back
// never moves forward, ends, and never goes below one byte before the
// start; every page's line map is whole rows of a sane count.
#include <algorithm>
#include <string>

#include "fuzz_support.h"
#include "render/page.h"
#include "render/step_back.h"
#include "trace/labels.h"

using namespace morva;
using namespace morva::fuzz;

namespace {

// A class byte of the input: mostly the classes 0 to 15 (which have row
// formats), now and then any value a project file could hold.
ByteClass classOf(uint8_t raw) { return raw < 0xC0 ? static_cast<ByteClass>(raw & 0x0F) : raw; }

// The program address of a line-map entry (which holds it modulo 65536).
int32_t programAddress(const Workspace& ws, int32_t entry) {
  return ws.program.startAddress + ((entry - wrapAddress(ws.program.startAddress)) & 0xFFFF);
}

void checkLineMap(const LineMap& lineMap, const Workspace& ws) {
  check(entryCount(lineMap) > 0, "a page has a row");
  check(entryCount(lineMap) <= 48, "a page has at most 48 rows");
  for (int32_t i = 0; i < entryCount(lineMap); ++i) {
    if (isSeparatorEntry(lineMap, i)) {
      check(i > 0, "the first row is never a separator");
      continue;
    }
    const int32_t entry = entryAddress(lineMap, i);
    check(entry >= 0 && entry <= 0xFFFF, "entry is an address modulo 65536");
    check(programAddress(ws, entry) <= ws.program.endAddress, "no row starts beyond the end");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ByteReader in(data, size);
  const int32_t start = in.word();
  const uint16_t topOffset = in.word();
  const uint8_t selectionMode = in.byte();
  const uint8_t selA = in.byte();
  const uint8_t selB = in.byte();
  const int labelCount = in.byte() & 63;

  Harness h;
  Workspace& ws = *h.ws;
  for (int i = 0; i < labelCount; ++i) {
    const int32_t address = in.word();
    const uint8_t kind = in.byte();
    std::string name;
    switch (kind % 4) {
      case 0: name = ""; break;                                       // "L" + hex4
      case 1: name = "S" + hex4(address); break;
      case 2: name = std::string(16, static_cast<char>('A' + kind % 26)); break;  // full width
      default: name = "N" + std::to_string(kind); break;
    }
    addLabel(ws.program.labels, address, name);
  }
  checkLabelTable(ws.program.labels);

  const size_t half = in.left() / 2;
  if (half == 0) return 0;
  const size_t length = std::min<size_t>(half, 4096);
  const uint8_t* program = in.rest();
  const uint8_t* runs = in.rest() + half;
  const size_t runBytes = std::min(in.left() - half, size_t{2} * length);

  ws.program.startAddress = start;
  ws.program.endAddress = start + static_cast<int32_t>(length) - 1;
  size_t at = 0;
  for (size_t r = 0; r + 1 < runBytes && at < length; r += 2) {
    const ByteClass c = classOf(runs[r]);
    const size_t runLength = (runs[r + 1] & 31) + 1u;
    for (size_t k = 0; k < runLength && at < length; ++k, ++at) setClass(ws, start + static_cast<int32_t>(at), c);
  }
  for (; at < length; ++at) setClass(ws, start + static_cast<int32_t>(at), kClassHexDump);
  for (size_t i = 0; i < length; ++i) writeByte(ws, start + static_cast<int32_t>(i), program[i]);

  // Comments on every third byte, their text the program's own bytes
  // (broken UTF-8, control bytes and all), of any length up to 95.
  if (selectionMode & 2) {
    for (size_t i = 0; i < length; i += 3) {
      const size_t textLength = std::min<size_t>(program[i] % 96, length - i);
      ws.program.comments[static_cast<uint16_t>(start + static_cast<int32_t>(i))] =
          std::string(reinterpret_cast<const char*>(program + i), textLength);
    }
  }

  if (selectionMode & 1) {
    ws.selectionStart = ws.program.startAddress + static_cast<int32_t>(selA % length);
    ws.selectionEnd = std::min(ws.program.endAddress, ws.selectionStart + selB);
  }

  const int32_t top = ws.program.startAddress + static_cast<int32_t>(topOffset % length);
  const auto memoryBefore = ws.program.memory;
  const auto classesBefore = ws.program.classes;
  LineMap lineMap;  // the map of the last page drawn

  // Paging down from the top: forward only, inside the program, and it ends.
  int32_t page = top;
  for (size_t turn = 0;; ++turn) {
    check(turn <= length + 1, "paging down ends");
    const int previousDisplay = ws.displayPage;
    const PageFound found = drawPage(ws, page);
    lineMap = found.lineMap;
    checkLineMap(lineMap, ws);
    check(ws.displayPage == 1 - previousDisplay, "each page is drawn on the other display page");
    check(entryAddress(lineMap, 0) == wrapAddress(page), "the first row is the top address");
    const int32_t next = found.nextPageAddress;
    check(next >= ws.program.startAddress && next <= ws.program.endAddress, "next page inside the program");
    if (next == page) break;
    check(next > page, "paging down moves forward");
    page = next;
  }

  // Stepping back: never forward, never more than one byte before the
  // start, and a chain of steps ends (at the start, or on a row without
  // width).  Chains run from the top and from the end; every row of the
  // last page drawn gets a single step.
  auto stepOnce = [&](int32_t a) {
    const int32_t back = stepBack(ws.program, a);
    check(back <= a, "stepBack never moves forward");
    check(back >= ws.program.startAddress - 1, "stepBack stays at most one byte before the start");
    return std::max(back, ws.program.startAddress);  // the browser raises it to the start
  };
  auto stepBackChain = [&](int32_t from) {
    int32_t a = from;
    for (size_t turn = 0;; ++turn) {
      check(turn <= length + 1, "stepping back ends");
      const int32_t raised = stepOnce(a);
      if (raised == a) break;
      a = raised;
    }
  };
  stepBackChain(top);
  stepBackChain(ws.program.endAddress);
  for (int32_t i = 0; i < entryCount(lineMap); ++i) {
    if (!isSeparatorEntry(lineMap, i)) stepOnce(programAddress(ws, entryAddress(lineMap, i)));
  }

  // A page up (49 steps) from the end, then drawing there, works as well;
  // stepBackRows takes the same 49 steps.
  int32_t up = ws.program.endAddress;
  for (int k = 0; k < 49; ++k) up = std::max(stepBack(ws.program, up), ws.program.startAddress);
  check(std::max(stepBackRows(ws.program, ws.program.endAddress, 49), ws.program.startAddress) == up, "a page up is 49 steps back");
  lineMap = drawPage(ws, up).lineMap;
  checkLineMap(lineMap, ws);

  check(ws.program.memory == memoryBefore, "drawing changes no byte of the image");
  check(ws.program.classes == classesBefore, "drawing changes no class");
  checkLabelTable(ws.program.labels);
  return 0;
}
