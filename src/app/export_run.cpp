#include "app/export_run.h"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <ostream>

#include "app/headless.h"
#include "browse/file_store.h"
#include "browse/project_file.h"
#include "browse/prompt.h"
#include "core/version.h"
#include "export/export_format.h"

namespace morva {

namespace {

namespace fs = std::filesystem;

constexpr int kMaxDifferencesShown = 5;

const char kUsage[] =
    "usage: morva-export [--format=64tass|acme|ca65|text|vice] [--project=NAME.mrv]\n"
    "                    [-o OUT] [--verify] [switches] PROGRAM.prg...\n"
    "\n"
    "Loads each program as MORVA does (launcher scan, entry points, trace) without\n"
    "a terminal and writes it in one format:\n"
    "  64tass, acme, ca65  assembler source that assembles back to the program file\n"
    "  text                the listing as MORVA shows it\n"
    "  vice                a label file for the VICE monitor (ll \"FILE\")\n"
    "\n"
    "  --format=F      the format (default 64tass)\n"
    "  --project=FILE  apply a MORVA project file (classes and labels) after the trace\n"
    "  -o OUT          write to OUT instead of standard output; with several programs\n"
    "                  OUT is a folder and each file is named after its program\n"
    "                  (NAME.asm, NAME.a, NAME.s, NAME.txt, NAME.lbl)\n"
    "  --verify        assemble the source with its assembler and compare the bytes\n"
    "  --help, --version\n"
    "\n"
    "Switches, as for morva: +h, -hNNNNN, -h$NNNN, +b, +bNNNNN, +b$NNNN, -b, +e,\n"
    "-eNNNNN, -e$NNNN (-vN is accepted and ignored).  \"BASIC Launcher?\" is taken as\n"
    "yes; without an entry point nothing is traced and the program is written as data.\n"
    "\n"
    "Exit statuses (the highest of all programs):\n"
    "  0 done   1 a file cannot be read or written   2 bad option or switch\n"
    "  3 BASIC launcher without its end flag   4 project file refused\n"
    "  5 program wraps past $FFFF (no source)   6 --verify found a difference\n"
    "  7 --verify: the assembler is missing or failed   70 internal error\n";

struct Options {
  const ExportFormat* format = &exportFormats()[0];
  std::string project;
  std::string output;
  bool verify = false;
  std::vector<std::string> switches;
  std::vector<std::string> programs;
};

bool isHexDigits(const std::string& text) {
  return text.size() == 4 && std::all_of(text.begin(), text.end(), [](unsigned char ch) {
           return std::isxdigit(ch) != 0;
         });
}

bool isDecimalAddress(const std::string& text) {
  if (text.empty() || text.size() > 5) return false;
  if (!std::all_of(text.begin(), text.end(), [](unsigned char ch) { return std::isdigit(ch) != 0; })) {
    return false;
  }
  return std::stoi(text) < kAddressSpace;
}

// A MORVA switch: a sign and one of its letters.
bool isSwitch(const std::string& word) {
  if (word.size() < 2 || (word[0] != '+' && word[0] != '-')) return false;
  const char letter = static_cast<char>(std::tolower(static_cast<unsigned char>(word[1])));
  return letter == 'h' || letter == 'b' || letter == 'e' || letter == 'v';
}

// Why a switch's value is refused, or empty.  The values MORVA would take
// as they are (and then use modulo 64 KiB, or warn about) are refused here.
std::string switchProblem(const std::string& word) {
  std::string lower = word;
  for (char& ch : lower) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  const std::string key = lower.substr(0, 2);
  const bool takesValue = key == "-h" || key == "-e" || key == "+b";
  if (!takesValue) return std::string();
  const std::string value = word.substr(2);
  if (value.empty()) {
    return key == "+b" ? std::string() : word + " needs an address (" + key + "$NNNN or " + key + "NNNNN)";
  }
  if (value[0] == '$' ? isHexDigits(value.substr(1)) : isDecimalAddress(value)) return std::string();
  return word + ": the address must be four hex digits after \"$\" or a decimal number from 0 to 65535";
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
        reason = "unknown format \"" + text + "\" (64tass, acme, ca65, text or vice)";
        return false;
      }
    } else if (arg == "--project" || arg.rfind("--project=", 0) == 0) {
      if (!value("--project", options.project)) return false;
    } else if (arg == "-o") {
      if (!value("-o", options.output)) return false;
    } else if (arg == "--verify") {
      options.verify = true;
    } else if (isSwitch(arg)) {
      reason = switchProblem(arg);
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
  if (options.verify && options.format->dialect == nullptr) {
    reason = "--verify needs an assembler format (64tass, acme or ca65)";
    return false;
  }
  return true;
}

// The program on the PATH, or empty.
std::string findProgram(std::string_view name) {
  const char* path = std::getenv("PATH");
  std::string dirs = path ? path : "";
  size_t from = 0;
  while (from <= dirs.size()) {
    size_t to = dirs.find(':', from);
    if (to == std::string::npos) to = dirs.size();
    const std::string dir = to > from ? dirs.substr(from, to - from) : ".";
    const std::string candidate = dir + "/" + std::string(name);
    if (access(candidate.c_str(), X_OK) == 0 && fs::is_regular_file(candidate)) return candidate;
    from = to + 1;
  }
  return std::string();
}

// Runs the command (words, no shell) in `folder` with its output to `log`;
// returns its exit status, or -1 when it could not be started.
int runIn(const fs::path& folder, const std::vector<std::string>& words, const fs::path& log) {
  std::vector<char*> argv;
  for (const std::string& w : words) argv.push_back(const_cast<char*>(w.c_str()));
  argv.push_back(nullptr);
  const pid_t pid = fork();
  if (pid < 0) return -1;
  if (pid == 0) {
    if (chdir(folder.c_str()) != 0) _exit(127);
    if (!std::freopen(log.c_str(), "w", stdout) || dup2(fileno(stdout), STDERR_FILENO) < 0) _exit(127);
    execvp(argv[0], argv.data());
    _exit(127);
  }
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::vector<std::string> commandWords(std::string_view command, const std::string& out, const std::string& file) {
  std::vector<std::string> words;
  size_t from = 0;
  const std::string text(command);
  while (from < text.size()) {
    size_t to = text.find(' ', from);
    if (to == std::string::npos) to = text.size();
    std::string w = text.substr(from, to - from);
    if (w == "OUT") w = out;
    if (w == "FILE") w = file;
    words.push_back(w);
    from = to + 1;
  }
  return words;
}

// Assembles the source and compares; returns the program's status.
int verifySource(const Workspace& ws, const Dialect& dialect, const std::string& source,
                 const std::string& programFile, std::ostream& err) {
  if (findProgram(dialect.program).empty()) {
    err << "morva-export: --verify needs " << dialect.program << ", which is not installed"
        << " (Debian package " << dialect.package << ": apt-get install " << dialect.package << ")\n";
    return kExportAssemblerFailed;
  }
  std::error_code ec;
  fs::path folder = fs::temp_directory_path(ec) / "morva-export.XXXXXX";
  std::string templ = folder.string();
  if (ec || mkdtemp(templ.data()) == nullptr) {
    err << "morva-export: --verify: cannot make a temporary folder\n";
    return kExportAssemblerFailed;
  }
  folder = templ;
  const std::string file = "source." + std::string(dialect.extension);
  std::string reason;
  int status = kExportOk;
  std::string assembled;
  std::string expected;
  const bool headerless = loadedWithoutHeader(ws);
  const std::string command(headerless ? dialect.headerlessCommand : dialect.command);
  if (!replaceFile((folder / file).string(), source, reason)) {
    err << "morva-export: --verify: cannot write the source: " << reason << "\n";
    status = kExportAssemblerFailed;
  } else if (runIn(folder, commandWords(command, "out.bin", file), folder / "log") != 0) {
    std::string log;
    readWholeFile((folder / "log").string(), log, reason);
    err << "morva-export: --verify: " << dialect.program << " refused the source:\n" << log;
    status = kExportAssemblerFailed;
  } else if (!readWholeFile((folder / "out.bin").string(), assembled, reason)) {
    err << "morva-export: --verify: no output from " << dialect.program << ": " << reason << "\n";
    status = kExportAssemblerFailed;
  } else if (!readWholeFile(programFile, expected, reason)) {
    err << "morva-export: --verify: cannot read " << programFile << ": " << reason << "\n";
    status = kExportFileError;
  } else {
    if (headerless) expected.resize(std::min(expected.size(), loadedLength(ws)));
    std::string report;
    if (!compareAssembled(expected, assembled, ws.startAddress, headerless ? 0 : 2, report)) {
      status = kExportVerifyFailed;
    }
    err << report << "\n";
  }
  fs::remove_all(folder, ec);
  return status;
}

std::string stem(const std::string& path) { return fs::path(path).stem().string(); }

// Loads, exports and writes one program (and verifies it); returns its
// status and leaves its summary line.
int exportOne(const Options& options, const std::string& program, bool several, std::ostream& out,
              std::ostream& err, std::string& summary) {
  const ExportFormat& format = *options.format;
  auto ws = std::make_unique<Workspace>();
  const HeadlessStart start = startHeadless(*ws, joined(options.switches), program);
  if (start.status != kExitOk) {
    std::string message = start.message;
    std::replace(message.begin(), message.end(), '\n', ' ');
    err << "morva-export: " << message << "\n";
    summary = "not exported: " + message;
    if (start.status == kExitFileError) return kExportFileError;
    if (start.status == kExitNoEndFlag) return kExportNoEndFlag;
    return kExportInternalError;
  }
  if (!start.traced) {
    err << "morva-export: " << program << ": no entry point given, nothing traced (the program is "
        << "written as data); +e gives the start address, -e$NNNN another address, +b a BASIC launcher\n";
  }
  if (!options.project.empty()) {
    const bool loaded = loadProject(*ws, options.project);
    const std::string shown = ws->console.trimmedRow(ws->console.drawnPage(), kPromptRow);
    if (!loaded) {
      err << "morva-export: project refused: " << shown << "\n";
      summary = "not exported: project refused";
      return kExportProjectRefused;
    }
    if (!shown.empty()) err << "morva-export: " << shown << "\n";
  }

  std::string path;
  if (!options.output.empty()) {
    path = several ? (fs::path(options.output) / (stem(program) + "." + std::string(format.extension))).string()
                   : options.output;
  }
  ExportInfo info;
  info.programFile = program;
  info.switches = joined(options.switches);
  info.sourceFile = path.empty() ? stem(program) + "." + std::string(format.extension)
                                 : fs::path(path).filename().string();
  info.outputFile = stem(program) + "-out.prg";

  std::string text;
  std::string reason;
  if (!exportProgram(*ws, format, info, text, reason)) {
    err << "morva-export: " << program << ": " << reason << "\n";
    summary = "not exported: " + reason;
    return kExportCannotWrite;
  }
  if (path.empty()) {
    out << text;
    out.flush();
  } else if (!replaceFile(path, text, reason)) {
    err << "morva-export: cannot write " << path << ": " << reason << "\n";
    summary = "not written: " + reason;
    return kExportFileError;
  }
  summary = std::string(format.name) + (path.empty() ? " to standard output" : " to " + path);
  if (options.verify) {
    const int status = verifySource(*ws, *format.dialect, text, program, err);
    summary += status == kExportOk ? ", verified" : ", verify failed";
    return status;
  }
  return kExportOk;
}

}  // namespace

bool compareAssembled(const std::string& expected, const std::string& assembled, int32_t startAddress,
                      int headerBytes, std::string& report) {
  auto where = [&](size_t at) {
    if (at < static_cast<size_t>(headerBytes)) return "load address byte " + std::to_string(at);
    std::string address(1, '$');
    address += hex4(startAddress + static_cast<int32_t>(at) - headerBytes);
    return address;
  };
  std::string differences;
  int shown = 0;
  const size_t common = std::min(expected.size(), assembled.size());
  for (size_t at = 0; at < common && shown < kMaxDifferencesShown; ++at) {
    if (expected[at] == assembled[at]) continue;
    differences += (shown == 0 ? "" : ", ") + where(at);
    ++shown;
  }
  if (shown == 0 && expected.size() == assembled.size()) {
    report = "verified: " + std::to_string(expected.size()) + " bytes identical";
    return true;
  }
  report = "verify failed:";
  if (shown > 0) report += " differs at " + differences;
  if (expected.size() != assembled.size()) {
    report += std::string(shown > 0 ? ";" : "") + " the assembler wrote " + std::to_string(assembled.size()) +
              " bytes, the program has " + std::to_string(expected.size());
  }
  return false;
}

int runExport(const std::vector<std::string>& args, std::ostream& out, std::ostream& err, bool errIsTerminal) {
  for (const std::string& arg : args) {
    if (arg == "--help" || arg == "-?") {
      out << kUsage;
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
    err << "morva-export: " << reason << "\n" << "Try \"morva-export --help\".\n";
    return kExportUsage;
  }
  const bool several = options.programs.size() > 1;
  if (several && !options.output.empty()) {
    std::error_code ec;
    fs::create_directories(options.output, ec);
    if (ec || !fs::is_directory(options.output)) {
      err << "morva-export: cannot make the folder " << options.output << ": " << ec.message() << "\n";
      return kExportFileError;
    }
  }
  int worst = kExportOk;
  for (size_t i = 0; i < options.programs.size(); ++i) {
    const std::string& program = options.programs[i];
    if (several && errIsTerminal) {
      err << "[" << i + 1 << "/" << options.programs.size() << "] " << program << std::flush;
    }
    std::string summary;
    const int status = exportOne(options, program, several, out, err, summary);
    worst = std::max(worst, status);
    if (several && errIsTerminal) err << "\r\x1b[K";  // over the progress line
    if (several) err << program << ": " << summary << "\n";
  }
  return worst;
}

}  // namespace morva
