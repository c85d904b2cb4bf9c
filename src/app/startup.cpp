#include "app/startup.h"

#include "analyse/run_analysis.h"
#include "browse/analysis_progress.h"
#include "browse/browser.h"
#include "browse/help.h"
#include "browse/unpack_offer.h"
#include "render/tracer_display.h"
#include "trace/builtin_labels.h"
#include "entry/command_line.h"
#include "core/loader.h"
#include "entry/entry_points.h"
#include "entry/launcher.h"
#include "export/symbols.h"
#include "trace/labels.h"
#include "trace/tracer.h"

namespace morva {

namespace {

void writeBanner(Console& con) {
  con.writeLine("MORVA  C=64 Native Binary (intelligent?) Disassembler");
  con.writeLine("~~~~~");
  con.writeLine();
  con.writeLine("Follows the machine code of a C64 program file from its entry points");
  con.writeLine("and lets you sort the rest into BASIC, graphics, text and data.");
  con.writeLine("Press Esc in the listing to leave.");
  con.writeLine();
  con.writeLine();
  con.writeLine("Initializing...");
}

// Ends the run where a step of the start-up says so.
void stopOn(Workspace& ws, const std::optional<RunStop>& stop) {
  if (stop) stopProgram(ws, stop->message, stop->status);
}

std::string withoutLeadingBlanks(const std::string& text) {
  const size_t first = text.find_first_not_of(' ');
  return first == std::string::npos ? std::string() : text.substr(first);
}

constexpr const char* kHelpSwitch = "--help";

// "--help": the usage text of "-?" and the keys of the listing.
[[noreturn]] void showHelpText(Workspace& ws) {
  Console& con = ws.console;
  con.writeLine();
  writeUsage(con);
  con.writeLine("KEYS OF THE LISTING");
  con.writeLine("-------------------");
  con.writeLine();
  for (const BrowserKey& key : browserKeys()) con.writeLine("  " + helpLineText(key));
  con.writeLine();
  stopProgram(ws, "", kExitOk);
}

}  // namespace

bool printsTextOnly(const std::string& commandLine) {
  const std::string line = withoutLeadingBlanks(commandLine);
  return line == "-?" || line == kHelpSwitch;
}

std::string joinArguments(int argc, char** argv) {
  std::string line;
  for (int i = 1; i < argc; ++i) {
    if (!line.empty()) line += ' ';
    line += argv[i];
  }
  return withoutLeadingBlanks(line);
}

namespace {

// The run state, the fixed tables and the built-in labels.
void prepareTables(Workspace& ws) {
  // The run state.
  ws.spawnQueue = SpawnQueue{};
  ws.undoAvailable = false;
  release(ws.undoFile);
  ws.program.entryPoints.clear();
  // Fixed tables; the instruction and token tables are constant data.
  ws.program.memory.clear();
  ws.program.classes.clear();  // kClassWrong
  ++ws.program.contentVersion;
  clearLabels(ws.program.labels);
  loadBuiltinLabels(ws);
  ws.displayPage = kFirstPage;
  ws.console.writeLine();
}

}  // namespace

std::optional<RunStop> prepareTablesAndSwitches(Workspace& ws) {
  prepareTables(ws);
  return parseCommandLine(ws);
}

std::optional<RunStop> loadAndClassify(Workspace& ws, bool ask) {
  if (std::optional<RunStop> stop = openAndLoadProgram(ws, ask)) return stop;
  for (int64_t a = ws.program.startAddress; a <= ws.program.endAddress; ++a) {
    setClass(ws, static_cast<int32_t>(a & 0xFFFF), kClassHexDump);
  }
  return std::nullopt;
}

EntryPointsFound findEntryPoints(Workspace& ws, bool ask) {
  if (addCartridgeEntries(ws)) return {};
  const int32_t launcher = launcherQuestionAddress(ws.program);
  if (ws.launcherOption == kLauncherNotGiven && launcher != -1) {
    const bool yes = !ask || askYesNo(ws, "BASIC Launcher?");
    ws.launcherOption = !yes ? kLauncherNone : launcher == ws.program.startAddress ? kLauncherAtStart : launcher;
  }
  if (ws.launcherOption != kLauncherNone && ws.launcherOption != kLauncherNotGiven) {
    return {true, scanLauncher(ws)};
  }
  if (!ask && ws.entryOption == kEntryAsk) return {false, std::nullopt};
  selectEntries(ws);
  return {};
}

void startOnNextProgram(Workspace& ws) {
  const std::string program = std::move(ws.nextProgram);
  ws.nextProgram.clear();
  // The program left stays a file this run read: nothing is saved over it.
  rememberInput(ws, FileRole::kProgram, programFilePath(typedProgramName(ws)));
  std::vector<SwitchWord> switches = {entrySwitch(wrapAddress(ws.nextEntry)), analysisSwitch()};
  if (ws.verbosity != 0) switches.push_back(verbositySwitch(ws.verbosity));
  // The name is shown with the flags where a command line could hold it:
  // one word that is no switch.
  const bool asWord = program.find(' ') == std::string::npos && program[0] != '+' && program[0] != '-';
  if (asWord) switches.push_back(fileWord(program));
  // The switches as a command line would give them, for the export's header.
  ws.commandLine.clear();
  for (const SwitchWord& word : switches) ws.commandLine += (ws.commandLine.empty() ? "" : " ") + word.typed;
  ws.program.comments.clear();
  ws.console.clearScreen();
  prepareTables(ws);
  applySwitches(ws, switches);
  ws.typedFileName = program;
  ws.fileName = upperCase(program);
}

int runMorva(Workspace& ws) {
  Console& con = ws.console;

  // "-?" and "--help" alone print their text on the terminal as it is.
  if (!printsTextOnly(ws.commandLine)) con.setMode();
  writeBanner(con);
  if (withoutLeadingBlanks(ws.commandLine) == kHelpSwitch) showHelpText(ws);

  stopOn(ws, prepareTablesAndSwitches(ws));
  if (ws.fileName.empty()) {
    ws.typedFileName = con.readTypedLine("Filename: ").text;
    ws.fileName = upperCase(ws.typedFileName);
  }
  for (;;) {
    stopOn(ws, loadAndClassify(ws, true));
    stopOn(ws, findEntryPoints(ws, true).stop);
    con.writeLine();

    if (ws.verbosity >= 2) {
      con.writeLine("Press any key...");
      con.waitKey();
      con.clearScreen();
    }
    // From here on there is work that Ctrl-C must not throw away unasked.
    if (Backend* backend = con.backend()) backend->readCtrlCAsEsc();
    stopOn(ws, runTracer(ws).stop);
    if (ws.analyseOption) {
      const AnalysisReport report = runAnalysis(ws);
      labelSymbols(ws.program);
      if (report.unpacked) offerUnpacked(ws, *report.unpacked);
    }
    if (ws.nextProgram.empty()) runBrowser(ws);
    if (ws.nextProgram.empty()) return kExitOk;
    startOnNextProgram(ws);
  }
}

}  // namespace morva
