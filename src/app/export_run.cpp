#include "app/export_run.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <ostream>
#include <string_view>

#include "app/headless.h"
#include "app/unpack_export.h"
#include "app/machine_run.h"
#include "app/progress_line.h"
#include "core/file_store.h"
#include "core/input_files.h"
#include "text/visible_text.h"
#include "core/loader.h"
#include "core/version.h"
#include "entry/command_line.h"
#include "export/assemble.h"
#include "export/export_format.h"
#include "export/symbols.h"
#include "project/comment_file.h"
#include "project/region_file.h"
#include "project/project_file.h"
#include "trace/label_import.h"

namespace morva {

namespace {

namespace fs = std::filesystem;

// One line of standard error.  Names of files and switches come as the user
// gave them: a control character in one is shown as "?", never obeyed by
// the terminal or taken as the line's end.
std::string sayLine(const std::string& text) { return "morva-export: " + visibleText(text) + "\n"; }
void say(std::ostream& err, const std::string& text) { err << sayLine(text); }

// A text of several lines (an assembler's messages): the first said as
// say() does, each line shown on a line of its own.
void sayLines(std::ostream& err, const std::string& text) {
  size_t from = 0;
  for (bool first = true; from < text.size() || first; first = false) {
    size_t to = text.find('\n', from);
    if (to == std::string::npos) to = text.size();
    const std::string line = text.substr(from, to - from);
    err << (first ? sayLine(line) : visibleText(line) + "\n");
    from = to + 1;
  }
}

// How one program ended.  Its refusal is said once: with one program its
// own line stands alone on standard error; with several the program's
// summary line, which names it, says why.
struct ProgramEnd {
  int status = kExportOk;
  std::string summary;  // "64tass to out/x.asm, verified", "not exported: REASON"
  std::string refusal;  // the refusal's line, for one program
};

// Ends the program with a refusal: `line` (a line of its own, from
// sayLine) and `summary`; returns the status.
int refuse(ProgramEnd& end, int status, const std::string& line, const std::string& summary) {
  end.refusal = line;
  end.summary = summary;
  return end.status = status;
}

// The usage text; the formats, their summaries and their extensions come
// from the format table.
std::string usageText() {
  std::string formats;  // "  64tass, acme, ca65  assembler source ...": formats of one summary on one line
  std::vector<std::pair<std::string, std::string_view>> groups;
  std::string extensions;
  for (int i = 0; i < kExportFormatCount; ++i) {
    const ExportFormat& format = exportFormats()[i];
    if (!groups.empty() && groups.back().second == format.summary) {
      groups.back().first += ", " + std::string(format.name);
    } else {
      groups.emplace_back(std::string(format.name), format.summary);
    }
    extensions += std::string(extensions.empty() ? "" : ", ") + "NAME." + std::string(format.extension);
  }
  size_t width = 0;
  for (const auto& group : groups) width = std::max(width, group.first.size());
  for (const auto& [names, summary] : groups) {
    formats += "  " + names + std::string(width - names.size() + 2, ' ') + std::string(summary) + "\n";
  }
  return "usage: morva-export [--format=" + exportFormatNames(false, "|", "|") + "] [--project=NAME.mrv]\n"
         "                    [--labels=FILE]... [-o OUT] [--verify] [--timeout=S]\n"
         "                    [switches] PROGRAM.prg...\n"
         "       morva-export --run [--cycles=N] [--keys=TEXT] [--machine=c64|ram] ... PROGRAM.prg...\n"
         "       morva-export --unpack[=FILE] [--cycles=N] [--keys=TEXT] ... PROGRAM.prg...\n"
         "\n"
         "Loads each program as MORVA does (launcher scan, entry points, trace) without\n"
         "a terminal and writes it in one format:\n" +
         formats +
         "\n"
         "  --format=F      the format (default " + std::string(exportFormats()[0].name) + ")\n"
         "  --project=FILE  apply a MORVA project file (classes and labels) after the trace,\n"
         "                  with the comments saved beside it (NAME.mrc for NAME.mrv)\n"
         "  --labels=FILE   import a label file (VICE, ld65 -Ln, 64tass, ACME, KickAssembler)\n"
         "                  after the trace and the project, as key \"i\" does; repeatable\n"
         "  -o OUT          write to OUT instead of standard output; with several programs\n"
         "                  OUT is a folder and each file is named after its program\n"
         "                  (" + extensions + ")\n" +
         "  --verify        assemble the source with its assembler and compare the bytes:\n"
         "                  64tass, acme, or ca65 and then ld65 -t none (the command is\n"
         "                  in the source's first lines)\n"
         "  --timeout=S     give the assembler S seconds (default 60), then stop it; also\n"
         "                  the limit of each run (--run, --unpack, the runs of +a)\n"
         "  --run           also run each program on an emulated C64 from each entry point\n"
         "                  (the launcher's first SYS line, -e addresses, +e), each on a\n"
         "                  fresh machine, and report on standard error how the run ended,\n"
         "                  the ROM calls, the text printed and the screen at the end\n"
         "  --cycles=N      the run's budget in cycles (default 20000000, 20 s of a PAL C64)\n"
         "  --keys=TEXT     the keys pressed, one a second (default: Return, Space, Y, N, 1,\n"
         "                  then A to Z, over and over)\n"
         "  --machine=M     c64 (default) or ram: every address RAM, no ROM, I/O or interrupts\n"
         "  --unpack[=FILE] run each program until it starts the program it unpacked, write\n"
         "                  that as a program file to FILE (default NAME-unpacked.prg in the\n"
         "                  output folder) and export it, with its entry as -e$XXXX, instead\n"
         "                  of the packed one; --cycles, --keys and --machine set the run\n"
         "  --help, --version\n"
         "\n"
         "A program may be a file in a D64, D71 or D81 disk image or a T64 tape image,\n"
         "IMAGE.d64:NAME (\"*\" at the end matches any rest); an image named alone\n"
         "stands for all its PRG files, each output named after its file (with -o,\n"
         "OUT is a folder).\n"
         "A program may be a chip of a CRT cartridge, IMAGE.crt:N (N its number in the\n"
         "list, from 1); a cartridge named alone stands for all its chips, each output\n"
         "named chip-N.\n"
         "\n"
         "Switches, as for morva: +h, -hNNNNN, -h$NNNN, +b, +bNNNNN, +b$NNNN, -b, +e,\n"
         "-eNNNNN, -e$NNNN, +a, -a (-vN is accepted and ignored).  \"BASIC Launcher?\" is\n"
         "taken as yes; without an entry point nothing is traced and the program is written\n"
         "as data.  +a analyses the program after the trace (the run, tables, pointers,\n"
         "gaps) and reports on standard error what it found.\n"
         "\n"
         "Assembler sources define the load address once (origin = $0801) and write\n"
         "every address of the program as a label: change that line to move it.\n"
         "\n"
         "Exit statuses (the highest of all programs):\n"
         "  0 done   1 a file cannot be read or written (also a refused --labels file)\n"
         "  2 bad option or switch\n"
         "  3 BASIC launcher without its end flag   4 project file refused\n"
         "  5 program wraps past $FFFF (no source)   6 --verify found a difference\n"
         "  7 --verify: the assembler is missing, failed or did not finish in time\n"
         "  8 --unpack: the program did not unpack within the budget (nothing written)\n"
         "  70 internal error   128+n ended by signal n (the temporary folder removed)\n";
}

struct Options {
  const ExportFormat* format = &exportFormats()[0];
  std::string project;
  std::vector<std::string> labelFiles;
  std::string output;
  bool verify = false;
  int timeoutSeconds = kAssembleTimeoutSeconds;
  RunChoice run;
  AnalysisOptions analysis;  // the runs of +a
  bool unpack = false;
  std::string unpackFile;  // --unpack=FILE; empty: NAME-unpacked.prg
  std::vector<std::string> switches;
  std::vector<std::string> programs;
};

// The longest time --timeout gives the assembler: a day.
constexpr int kLongestTimeout = 86400;

// Digits only, from 1 to `most`.
bool isWholeNumber(const std::string& text, int most) {
  if (text.empty() || text.size() > std::to_string(most).size()) return false;
  if (!std::all_of(text.begin(), text.end(), [](unsigned char ch) { return std::isdigit(ch) != 0; })) return false;
  const int value = std::stoi(text);
  return value >= 1 && value <= most;
}

// Why a switch's value is refused, or empty.  The values MORVA would take
// as they are (and then use modulo 64 KiB, or warn about) are refused here.
std::string switchProblem(const std::string& typed, const SwitchWord& word) {
  if (!takesAddress(word.key)) return std::string();
  if (word.form == ValueForm::kNone) {
    return word.key == "+b" ? std::string()
                            : typed + " needs an address (" + word.key + "$NNNN or " + word.key + "NNNNN)";
  }
  if (word.exact) return std::string();
  return typed + ": the address must be four hex digits after \"$\" or a decimal number from 0 to 65535";
}

std::string joined(const std::vector<std::string>& words) {
  std::string line;
  for (const std::string& w : words) line += (line.empty() ? "" : " ") + w;
  return line;
}

// Reads the arguments; false with the reason for a bad one.
bool parseOptions(const std::vector<std::string>& args, Options& options, std::string& reason) {
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    auto value = [&](const std::string& name, std::string& into) {
      if (arg.rfind(name + "=", 0) == 0) {
        into = arg.substr(name.size() + 1);
      } else if (i + 1 < args.size()) {
        into = args[++i];
      } else {
        reason = arg + " needs a value";
        return false;
      }
      if (into.empty()) reason = name + " needs a value";
      return !into.empty();
    };
    std::string text;
    if (arg == "--format" || arg.rfind("--format=", 0) == 0) {
      if (!value("--format", text)) return false;
      options.format = findExportFormat(text);
      if (options.format == nullptr) {
        reason = "unknown format \"" + text + "\" (" + exportFormatNames(false, ", ", " or ") + ")";
        return false;
      }
    } else if (arg == "--project" || arg.rfind("--project=", 0) == 0) {
      if (!value("--project", options.project)) return false;
    } else if (arg == "--labels" || arg.rfind("--labels=", 0) == 0) {
      if (!value("--labels", text)) return false;
      options.labelFiles.push_back(text);
    } else if (arg == "-o") {
      if (!value("-o", options.output)) return false;
    } else if (arg == "--verify") {
      options.verify = true;
    } else if (arg == "--timeout" || arg.rfind("--timeout=", 0) == 0) {
      if (!value("--timeout", text)) return false;
      if (!isWholeNumber(text, kLongestTimeout)) {
        reason = "--timeout takes whole seconds from 1 to " + std::to_string(kLongestTimeout) + ", not \"" + text + "\"";
        return false;
      }
      options.timeoutSeconds = std::stoi(text);
    } else if (arg == "--run") {
      options.run.enabled = true;
    } else if (arg == "--unpack" || arg.rfind("--unpack=", 0) == 0) {
      options.unpack = true;
      if (arg != "--unpack" && !value("--unpack", options.unpackFile)) return false;
    } else if (const std::string_view name = runOptionName(arg); !name.empty()) {
      if (!value(std::string(name), text) || !setRunOption(options.run, name, text, reason)) return false;
    } else if (const SwitchWord word = readSwitch(arg); !word.key.empty()) {
      reason = switchProblem(arg, word);
      if (!reason.empty()) return false;
      options.switches.push_back(arg);
    } else if (arg.size() > 1 && arg[0] == '-') {
      reason = "unknown option " + arg;
      return false;
    } else {
      options.programs.push_back(arg);
    }
  }
  if (options.programs.empty()) {
    reason = "no program file given";
    return false;
  }
  if (!options.unpack) reason = runChoiceProblem(options.run);  // the run options set --unpack's run too
  if (!reason.empty()) return false;
  if (!options.unpackFile.empty() && options.programs.size() > 1) {
    reason = "--unpack=FILE takes one program (with several, each goes to NAME-unpacked.prg)";
    return false;
  }
  if (options.verify && options.format->dialect == nullptr) {
    reason = "--verify needs an assembler format (" + exportFormatNames(true, ", ", " or ") + ")";
    return false;
  }
  return true;
}

// Assembles the source and compares; returns the program's status
// (kExportSignalBase + n when end signal n came meanwhile).
int verifySource(const Workspace& ws, const Dialect& dialect, const std::string& source,
                 const std::string& programFile, int timeoutSeconds, std::ostream& err) {
  std::string assembled;
  std::string reason;
  int signal = 0;
  const AssembleOutcome outcome =
      assembleSource(dialect, assemblesWithoutHeader(ws.program), source, assembled, reason, timeoutSeconds, &signal);
  if (outcome == AssembleOutcome::kStopped) {
    say(err, "--verify: " + reason + "; the temporary folder is removed");
    return kExportSignalBase + signal;
  }
  if (outcome != AssembleOutcome::kDone) {
    sayLines(err, "--verify: " + reason);  // not installed, refused the source (with its messages), or hung
    return kExportAssemblerFailed;
  }
  std::string expected;
  if (!readProgramFile(programFile, expected, reason)) {
    say(err, "--verify: cannot read " + programFile + ": " + reason);
    return kExportFileError;
  }
  if (ws.program.loadedWithoutHeader) expected.resize(std::min(expected.size(), loadedLength(ws)));
  std::string report;
  const bool same = compareAssembled(expected, assembled, ws.program.startAddress, ws.program.loadedWithoutHeader ? 0 : 2, report);
  err << report << "\n";
  return same ? kExportOk : kExportVerifyFailed;
}

// A --labels file, read and parsed once for every program.
struct LabelSource {
  std::string path;
  ParsedLabelFile parsed;
};

// Reads every --labels file before anything is exported; false with the
// message for the first one refused.
bool readLabelSources(const Options& options, std::vector<LabelSource>& sources, std::string& message) {
  for (const std::string& path : options.labelFiles) {
    std::string text;
    std::string reason;
    if (!readLabelFile(path, text, reason)) {
      message = "cannot import labels from " + path + ": " + reason;
      return false;
    }
    sources.push_back({path, parseLabelFile(text)});
  }
  return true;
}


// Each disk or tape image named alone stands for all its PRG files; false with the
// reason for an image that holds none.  A PRG file that an earlier one of the
// same name hides cannot be named; each such file gets a line in `hidden`.
bool expandDiskImages(std::vector<std::string>& programs, bool& fromDisk, std::vector<std::string>& hidden,
                      std::string& reason) {
  std::vector<std::string> expanded;
  for (const std::string& program : programs) {
    std::vector<std::string> files;
    std::vector<std::string> unreachable;
    std::string kind;
    if (!listDiskPrograms(program, files, unreachable, kind)) {
      expanded.push_back(program);
      continue;
    }
    for (const std::string& name : unreachable) {
      hidden.push_back(program + ": \"" + name + "\" not exported: an earlier file of the same name hides it");
    }
    if (files.empty()) {
      reason = program + ": the " + kind + " holds no PRG file";
      return false;
    }
    fromDisk = true;
    expanded.insert(expanded.end(), files.begin(), files.end());
  }
  programs = std::move(expanded);
  return true;
}

// Where one program's output goes: empty for standard output.
std::string outputPath(const Options& options, const std::string& program, bool several) {
  if (options.output.empty()) return std::string();
  if (!several) return options.output;
  return (fs::path(options.output) / (programStem(program) + "." + std::string(options.format->extension))).string();
}

// Every file the whole run reads: each program file (or its disk image),
// the project and its comments, the label files.
std::vector<InputFile> inputsOf(const Options& options) {
  std::vector<InputFile> inputs;
  for (const std::string& program : options.programs) inputs.push_back({FileRole::kProgram, programFilePath(program)});
  if (!options.project.empty()) {
    inputs.push_back({FileRole::kProject, options.project});
    inputs.push_back({FileRole::kComments, projectCommentFile(options.project)});
    inputs.push_back({FileRole::kRegions, projectRegionFile(options.project)});
  }
  for (const std::string& labels : options.labelFiles) inputs.push_back({FileRole::kLabels, labels});
  return inputs;
}

// Why a program's output may not be written to `path` (empty: standard
// output), or empty: it never takes the place of a file the run reads,
// an earlier one or a later one ("is the program file game.prg"), nor of
// an earlier program's output.
std::string outputRefusal(const std::vector<InputFile>& inputs, const std::map<std::string, std::string>& written,
                          const std::string& path) {
  if (path.empty()) return std::string();
  if (const InputFile* input = inputAt(inputs, path, FileRole::kOutput)) {
    const std::string what(roleName(input->role));
    return path + " is " + (input->path == path ? what : what + " " + input->path);
  }
  const auto earlier = written.find(path);
  if (earlier != written.end()) return path + " holds the output of " + earlier->second;  // a program of one name
  return std::string();
}

// Whether a program's outputs (empty paths stand for none) may be written:
// never over a file the run reads or an earlier program's output, and only
// where the write can succeed (a regular file or none, not read-only, in a
// folder open to writing).  The outputs taken are added to `written`.
ProgramEnd checkOutputs(const std::vector<InputFile>& inputs, std::map<std::string, std::string>& written,
                        const std::string& program, const std::vector<std::string>& outputs) {
  ProgramEnd end;
  for (const std::string& path : outputs) {
    if (path.empty()) continue;
    if (const std::string refusal = outputRefusal(inputs, written, path); !refusal.empty()) {
      refuse(end, kExportFileError, sayLine(program + ": not written: " + refusal), "not written: " + refusal);
      return end;
    }
    if (const std::string reason = replaceRefusal(path); !reason.empty()) {
      const std::string failure = writeFailureText("cannot write ", path, reason);
      refuse(end, kExportFileError, sayLine(failure), "not written: " + failure);
      return end;
    }
    written.emplace(path, program);
  }
  return end;
}

// A start-up that stopped: its message, and the program's status.
int startStopped(const HeadlessStart& start, ProgramEnd& end) {
  std::string message = start.message;
  std::replace(message.begin(), message.end(), '\n', ' ');
  const int status = start.status == kExitFileError  ? kExportFileError
                     : start.status == kExitNoEndFlag ? kExportNoEndFlag
                                                      : kExportInternalError;
  return refuse(end, status, sayLine(message), "not exported: " + message);
}

// Loads and traces the program as MORVA's start-up does, with `switches`;
// the status of a start that failed (with its summary line), else kExportOk.
int loadAndTrace(Workspace& ws, const Options& options, const std::string& switches, const std::string& program,
                 std::ostream& err, ProgramEnd& end) {
  const HeadlessStart start = startHeadless(ws, switches, program, options.analysis);
  if (start.status != kExitOk) return startStopped(start, end);
  const std::string note = imageNoteOf(program);
  if (!note.empty()) say(err, program + ": " + note);
  for (const std::string& line : start.analysis) err << line << "\n";
  // What the source writes as label expressions, after the analysis's report.
  if (!start.analysis.empty() && options.format->dialect != nullptr) {
    err << symbolsLine(findSymbols(ws.program).counts) << "\n";
  }
  if (!start.traced) {
    say(err, program + ": no entry point given, nothing traced (the program is written as data); "
             "+e gives the start address, -e$NNNN another address, +b a BASIC launcher");
  }
  std::string refusal;
  if (options.run.enabled && reportRuns(ws, start, program, options.run, err, refusal) != kExportOk) {
    return refuse(end, kExportUsage, sayLine(program + ": --run: " + refusal), "not exported: --run: " + refusal);
  }
  return kExportOk;
}

// Applies the --project file with its comments, then the --labels files;
// kExportProjectRefused (with the summary line) when the project does not
// fit, else kExportOk.
int applyProjectAndLabels(Workspace& ws, const Options& options, const std::vector<LabelSource>& labelSources,
                          std::ostream& err, ProgramEnd& end) {
  if (!options.project.empty()) {
    std::string message;
    if (!loadProject(ws, options.project, message)) {
      return refuse(end, kExportProjectRefused, sayLine("project refused: " + message),
                    "not exported: project refused: " + message);
    }
    if (!message.empty()) say(err, message);
    // The comments saved with the project, as "f" "l" takes them.
    if (!loadComments(ws, projectCommentFile(options.project), message)) say(err, message);
    // And the regions that run elsewhere, as "f" "l" takes them.
    if (!loadRegions(ws, projectRegionFile(options.project), message)) say(err, message);
  }
  for (const LabelSource& source : labelSources) {
    say(err, importSummary(applyLabelFile(ws.program.labels, source.parsed), source.path));
  }
  return kExportOk;
}

// Writes the exported text to `path` (empty: standard output); the status
// of a failed write (with its summary line), else kExportOk.
int writeExport(const std::string& text, const std::string& program, const std::string& path, std::ostream& out,
                ProgramEnd& end) {
  std::string reason;
  if (path.empty()) {
    out << text;
    out.flush();
    if (!out) {
      return refuse(end, kExportFileError, sayLine(program + ": cannot write to standard output"),
                    "not written: cannot write to standard output");
    }
  } else if (!replaceOutput(path, text, reason)) {
    const std::string failure = writeFailureText("cannot write ", path, reason);
    return refuse(end, kExportFileError, sayLine(failure), "not written: " + failure);
  }
  return kExportOk;
}

// Loads, exports and writes one program to `path` (empty: standard output),
// and verifies it; returns its status and leaves its summary line (and
// refusal) in `end`.  With --unpack the program is first run and the
// program it unpacks, written to `unpackPath`, is the one loaded and
// exported.
int exportOne(const Options& options, const std::vector<LabelSource>& labelSources, const std::string& given,
              const std::string& path, const std::string& unpackPath, std::ostream& out, std::ostream& err,
              ProgramEnd& end) {
  std::string program = given;
  std::string switches = joined(options.switches);
  std::string unpacked;  // the summary's "unpacked to FILE, "
  if (options.unpack) {
    auto packed = std::make_unique_for_overwrite<Workspace>();
    const HeadlessStart start = startHeadless(*packed, packedSwitches(options.switches), program, options.analysis);
    if (start.status != kExitOk) return startStopped(start, end);
    const UnpackStep step =
        unpackLoaded(*packed, start, program, options.switches, options.run.options, unpackPath, err);
    if (step.status != kExportOk) return refuse(end, step.status, step.refusal, step.summary);
    program = unpackPath;
    switches = step.switches;
    unpacked = step.summary + ", ";
  }
  // Default-initialised: every member has its initialiser, and the 200 KB
  // are not zeroed a second time before them.
  auto ws = std::make_unique_for_overwrite<Workspace>();
  int status = loadAndTrace(*ws, options, switches, program, err, end);
  if (status == kExportOk) status = applyProjectAndLabels(*ws, options, labelSources, err, end);
  if (status != kExportOk) return status;

  const ExportFormat& format = *options.format;
  const ExportInfo info = exportInfo(
      program, switches,
      path.empty() ? programStem(program) + "." + std::string(format.extension) : path);
  std::string text;
  std::string reason;
  if (!exportProgram(ws->program, format, info, text, reason)) {
    return refuse(end, kExportCannotWrite, sayLine(program + ": " + reason), "not exported: " + reason);
  }
  status = writeExport(text, program, path, out, end);
  if (status != kExportOk) return status;
  end.summary = unpacked + std::string(format.name) + (path.empty() ? " to standard output" : " to " + path);
  if (options.verify) {
    status = verifySource(*ws, *format.dialect, text, program, options.timeoutSeconds, err);
    end.summary += status == kExportOk ? ", verified" : ", verify failed";
  }
  return end.status = status;
}

int exportAll(const std::vector<std::string>& args, std::ostream& out, std::ostream& err, bool errIsTerminal) {
  for (const std::string& arg : args) {
    if (arg == "--help" || arg == "-?") {
      out << usageText();
      return kExportOk;
    }
    if (arg == "--version") {
      out << "morva-export (MORVA) " << kMorvaVersion << "\n";
      return kExportOk;
    }
  }
  Options options;
  std::string reason;
  if (!parseOptions(args, options, reason)) {
    say(err, reason);
    err << "Try \"morva-export --help\".\n";
    return kExportUsage;
  }
  // --timeout limits every run as it limits the assembler.
  ProgressLine progress(err, errIsTerminal);
  options.run.options.timeLimitMs = int64_t{options.timeoutSeconds} * 1000;
  options.run.options.observer = &progress;
  options.analysis.runTimeLimitMs = options.run.options.timeLimitMs;
  options.analysis.observer = &progress;
  std::vector<LabelSource> labelSources;
  if (!readLabelSources(options, labelSources, reason)) {
    say(err, reason);
    return kExportFileError;
  }
  bool fromDisk = false;
  std::vector<std::string> hidden;
  if (!expandDiskImages(options.programs, fromDisk, hidden, reason)) {
    say(err, reason);
    return kExportFileError;
  }
  // The files of a disk image count as several programs, however many there are.
  const bool several = options.programs.size() > 1 || fromDisk;
  if (several && !options.output.empty()) {
    std::error_code ec;
    fs::create_directories(options.output, ec);
    if (ec || !fs::is_directory(options.output)) {
      say(err, "cannot make the folder " + options.output + ": " + ec.message());
      return kExportFileError;
    }
  }
  int worst = kExportOk;
  for (const std::string& line : hidden) {
    say(err, line);
    worst = kExportFileError;
  }
  // Every output is checked against every input, and whether it can be
  // written at all, before anything is run or written.
  const std::vector<InputFile> inputs = inputsOf(options);
  std::vector<std::string> paths;
  std::vector<std::string> unpackPaths;  // with --unpack: where each unpacked program goes
  std::vector<ProgramEnd> refusals;      // a refusal's status is not kExportOk
  std::map<std::string, std::string> written;  // output path: the program it came from
  for (const std::string& program : options.programs) {
    paths.push_back(outputPath(options, program, several));
    unpackPaths.emplace_back();
    if (options.unpack) {
      unpackPaths.back() = options.unpackFile.empty() ? defaultUnpackedPath(program, options.output, several)
                                                      : options.unpackFile;
    }
    refusals.push_back(checkOutputs(inputs, written, program, {paths.back(), unpackPaths.back()}));
  }
  for (size_t i = 0; i < options.programs.size(); ++i) {
    const std::string& program = options.programs[i];
    if (several && errIsTerminal) {
      const std::string prefix = "[" + std::to_string(i + 1) + "/" + std::to_string(options.programs.size()) + "] " +
                                 visibleText(program);
      progress.setPrefix(prefix);
      err << prefix << std::flush;
    }
    ProgramEnd end = refusals[i];
    if (end.status == kExportOk) exportOne(options, labelSources, program, paths[i], unpackPaths[i], out, err, end);
    worst = std::max(worst, end.status);
    if (several && errIsTerminal) err << "\r\x1b[K";  // over the progress line
    if (several) {
      err << visibleText(program + ": " + end.summary) << "\n";
    } else {
      err << end.refusal;
    }
    if (end.status >= kExportSignalBase) return end.status;  // told to end: no further program
  }
  return worst;
}

}  // namespace

int runExport(const std::vector<std::string>& args, std::ostream& out, std::ostream& err, bool errIsTerminal) {
  const int status = exportAll(args, out, err, errIsTerminal);
  out.flush();
  err.flush();
  if (out && err) return status;
  if (status != kExportOk) return status;  // its own failure is reported already
  if (!out) err << "morva-export: cannot write to standard output\n" << std::flush;
  return kExportFileError;
}

}  // namespace morva
