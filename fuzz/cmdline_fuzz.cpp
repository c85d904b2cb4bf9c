// Fuzz target: parseCommandLine with any command line.
//
// The input is the command line itself (the words after the program name,
// as main joins them).  "-?" shows the usage text and ends the program with
// status 0; every other line must return with the options in their ranges.
#include <string>

#include "entry/command_line.h"
#include "fuzz_support.h"
#include "trace/spawn_queue.h"

using namespace morva;
using namespace morva::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 4096) return 0;
  Harness h;
  Workspace& ws = *h.ws;
  ws.commandLine.assign(reinterpret_cast<const char*>(data), size);

  const size_t first = ws.commandLine.find_first_not_of(' ');
  const bool usage = first != std::string::npos && ws.commandLine.substr(first) == "-?";
  if (const std::optional<RunStop> stop = parseCommandLine(ws)) {
    check(usage, "only \"-?\" ends the program");
    check(stop->status == kExitOk, "\"-?\" ends with status 0");
    return 0;
  }
  check(!usage, "\"-?\" ends the program");

  check(ws.verbosity >= 0 && ws.verbosity <= 4, "verbosity 0..4");
  check(ws.startOption >= -1000000000 && ws.startOption <= 1000000000, "start held within 1e9");
  check(ws.launcherOption >= -1000000000 && ws.launcherOption <= 1000000000, "launcher held within 1e9");
  check(ws.entryOption == kEntryAtStart || ws.entryOption == kEntryAsk || ws.entryOption == kEntryGiven, "entry option marker");
  check(static_cast<int32_t>(ws.program.entryPoints.size()) == waitingSpawns(ws), "one queued spawn per entry point");
  if (ws.entryOption == kEntryGiven) check(!ws.program.entryPoints.empty(), "-e recorded only with an entry point");
  for (char ch : ws.fileName) check(!(ch >= 'a' && ch <= 'z'), "file name in upper case");
  check(ws.fileName.size() == ws.typedFileName.size(), "upper-cased name keeps its length");
  for (int32_t k = 0; k < waitingSpawns(ws); ++k) {
    const int32_t a = waitingAddressAt(ws, k);
    check(a >= 0 && a < kAddressSpace, "queued entries are addresses");
  }
  checkLabelTable(ws.program.labels);
  return 0;
}
