#include "export/assemble.h"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "core/workspace.h"

namespace morva {

namespace {

namespace fs = std::filesystem;

constexpr int kMaxDifferencesShown = 5;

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

bool readFile(const fs::path& path, std::string& bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

}  // namespace

AssembleOutcome assembleSource(const Dialect& dialect, bool headerless, const std::string& source,
                               std::string& output, std::string& reason) {
  output.clear();
  if (findProgram(dialect.program).empty()) {
    reason = std::string(dialect.program) + " is not installed (Debian package " +
             std::string(dialect.package) + ": apt-get install " + std::string(dialect.package) + ")";
    return AssembleOutcome::kMissing;
  }
  std::error_code ec;
  std::string folderName = (fs::temp_directory_path(ec) / "morva-assemble.XXXXXX").string();
  if (ec || mkdtemp(folderName.data()) == nullptr) {
    reason = "cannot make a temporary folder";
    return AssembleOutcome::kFailed;
  }
  const fs::path folder = folderName;
  const std::string file = "source." + std::string(dialect.extension);
  AssembleOutcome outcome = AssembleOutcome::kDone;
  {
    std::ofstream out(folder / file, std::ios::binary);
    out << source;
    if (!out.flush()) {
      reason = "cannot write the source into " + folder.string();
      outcome = AssembleOutcome::kFailed;
    }
  }
  if (outcome == AssembleOutcome::kDone) {
    const int status = runIn(folder, commandWords(dialect, headerless, "out.bin", file), folder / "log");
    std::string log;
    readFile(folder / "log", log);
    if (status != 0) {
      reason = std::string(dialect.program) + " refused the source:\n" + log;
      outcome = AssembleOutcome::kFailed;
    } else if (!readFile(folder / "out.bin", output)) {
      reason = std::string(dialect.program) + " wrote no output";
      outcome = AssembleOutcome::kFailed;
    }
  }
  fs::remove_all(folder, ec);
  return outcome;
}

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

}  // namespace morva
