#include "export/assemble.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "text/hex.h"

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

// The signals that end a run from outside: they wait while the temporary
// folder exists, so that it is removed before the run ends.
constexpr int kEndSignals[] = {SIGHUP, SIGINT, SIGQUIT, SIGTERM};
// How long one wait for the assembler lasts at most before its end is
// looked at again (should its SIGCHLD not come).
constexpr std::chrono::milliseconds kLongestWait{100};
// How many reads of the assembler's output at most before its end and the
// signals are looked at again (should it flood its output).
constexpr int kReadsBetweenLooks = 64;

sigset_t endSignals() {
  sigset_t set;
  sigemptyset(&set);
  for (const int signal : kEndSignals) sigaddset(&set, signal);
  return set;
}

// Holds back the end signals and SIGCHLD for its lifetime (they are taken
// with sigtimedwait meanwhile); the mask before comes back at the end.
class SignalsHeld {
 public:
  SignalsHeld() {
    sigset_t set = endSignals();
    sigaddset(&set, SIGCHLD);
    sigprocmask(SIG_BLOCK, &set, &before_);
  }
  SignalsHeld(const SignalsHeld&) = delete;
  SignalsHeld& operator=(const SignalsHeld&) = delete;
  ~SignalsHeld() { sigprocmask(SIG_SETMASK, &before_, nullptr); }
  const sigset_t& before() const { return before_; }

 private:
  sigset_t before_;
};

// An end signal waiting now, taken; 0 for none.
int takeEndSignal() {
  const sigset_t set = endSignals();
  const timespec now{0, 0};
  const int signal = sigtimedwait(&set, nullptr, &now);
  return signal > 0 ? signal : 0;
}

// How a run of the assembler ended.
struct RunEnd {
  int status = -1;        // its exit status; -1 when it could not be started or did not exit
  bool timedOut = false;  // killed after its time
  int signal = 0;         // killed for this end signal
};

// Kills the process group of `pid` (the assembler and whatever it started)
// and waits for `pid`.
void killGroup(pid_t pid) {
  if (kill(-pid, SIGKILL) != 0) kill(pid, SIGKILL);
  while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
  }
}

using Clock = std::chrono::steady_clock;

// How much of the assembler's messages is kept: the end, where a refusal
// says why; one that floods its output costs a bounded buffer, not the disk
// or the memory.
constexpr size_t kMessagesKept = 64 * 1024;

// What the assembler printed (standard output and error together).
struct Messages {
  std::string tail;    // at most kMessagesKept bytes once taken by `text`
  bool cut = false;    // earlier bytes were left out
};

void keep(Messages& messages, const char* bytes, size_t count) {
  messages.tail.append(bytes, count);
  if (messages.tail.size() >= 2 * kMessagesKept) {
    messages.tail.erase(0, messages.tail.size() - kMessagesKept);
    messages.cut = true;
  }
}

// The messages as the refusal shows them: whole lines, and a note first
// when earlier ones were left out.
std::string text(Messages messages) {
  if (messages.tail.size() > kMessagesKept) {
    messages.tail.erase(0, messages.tail.size() - kMessagesKept);
    messages.cut = true;
  }
  if (!messages.cut) return messages.tail;
  const size_t lineStart = messages.tail.find('\n');
  if (lineStart != std::string::npos) messages.tail.erase(0, lineStart + 1);
  return "[earlier lines left out; the last " + std::to_string(kMessagesKept / 1024) + " KiB follow]\n" +
         messages.tail;
}

// Reads what the pipe holds now, until it is empty or closed (then `pipe`
// is closed and set to -1), until `deadline`, or `most` reads.
void readAvailable(int& pipe, Messages& messages, Clock::time_point deadline, int most) {
  char buffer[16384];
  for (int reads = 0; pipe >= 0 && reads < most && Clock::now() < deadline; ++reads) {
    const ssize_t got = read(pipe, buffer, sizeof buffer);
    if (got > 0) {
      keep(messages, buffer, static_cast<size_t>(got));
      continue;
    }
    if (got < 0 && errno == EINTR) continue;
    if (got < 0 && errno == EAGAIN) return;  // all read for now
    close(pipe);  // closed by every writer, or an error
    pipe = -1;
  }
}

// Runs the command (words, no shell) in `folder` with its output and error
// into a pipe and its input from /dev/null, in a process group of its own,
// until `deadline` at most; what it prints goes to `messages`.  The time
// limit holds while the output is read: a command that floods it, closes it
// and runs on, or leaves a process behind that holds it, ends at the
// deadline all the same.  When the command ends, what it started and left
// running is killed with its group.  Expects the end signals and SIGCHLD
// held (SignalsHeld); the command runs with the mask `childMask`.
RunEnd runIn(const fs::path& folder, const std::vector<std::string>& words, Messages& messages,
             Clock::time_point deadline, const sigset_t& childMask) {
  std::vector<char*> argv;
  for (const std::string& w : words) argv.push_back(const_cast<char*>(w.c_str()));
  argv.push_back(nullptr);
  int ends[2];
  if (pipe2(ends, O_CLOEXEC) != 0) return {};
  const pid_t pid = fork();
  if (pid < 0) {
    close(ends[0]);
    close(ends[1]);
    return {};
  }
  if (pid == 0) {
    setpgid(0, 0);
    sigprocmask(SIG_SETMASK, &childMask, nullptr);
    if (chdir(folder.c_str()) != 0) _exit(127);
    const int input = open("/dev/null", O_RDONLY);
    if (input < 0 || dup2(input, STDIN_FILENO) < 0) _exit(127);
    if (dup2(ends[1], STDOUT_FILENO) < 0 || dup2(ends[1], STDERR_FILENO) < 0) _exit(127);
    execvp(argv[0], argv.data());
    _exit(127);
  }
  setpgid(pid, pid);  // here too, so that the group exists before any kill
  close(ends[1]);
  int pipe = ends[0];
  fcntl(pipe, F_SETFL, fcntl(pipe, F_GETFL) | O_NONBLOCK);
  auto closePipe = [&] {
    if (pipe >= 0) close(pipe);
    pipe = -1;
  };
  sigset_t waited = endSignals();
  sigaddset(&waited, SIGCHLD);
  for (;;) {
    // Ended, but not reaped yet: its number stays its group's while the
    // rest of the group is killed.
    siginfo_t info{};
    if (waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == pid) {
      kill(-pid, SIGKILL);
      // What it wrote before it ended is in the pipe (a pipe holds 64 KiB
      // unless made larger, and reads of 1 MiB take that); a process that
      // left its group and writes on is not waited for.
      readAvailable(pipe, messages, deadline, kReadsBetweenLooks);
      closePipe();
      int status = 0;
      while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
      }
      return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, false, 0};
    }
    const Clock::duration left = deadline - Clock::now();
    if (left <= Clock::duration::zero()) {
      closePipe();
      killGroup(pid);
      return {-1, true, 0};
    }
    const auto wait = std::chrono::duration_cast<std::chrono::nanoseconds>(std::min<Clock::duration>(left, kLongestWait));
    if (pipe >= 0) {
      // Output or its end wakes the wait; a signal is looked at after it.
      pollfd ready{pipe, POLLIN, 0};
      const int milliseconds = static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(wait).count());
      if (poll(&ready, 1, milliseconds) > 0) readAvailable(pipe, messages, deadline, kReadsBetweenLooks);
      if (const int signal = takeEndSignal(); signal != 0) {
        closePipe();
        killGroup(pid);
        return {-1, false, signal};
      }
      continue;
    }
    const timespec span{static_cast<time_t>(wait.count() / 1000000000), static_cast<long>(wait.count() % 1000000000)};
    const int signal = sigtimedwait(&waited, nullptr, &span);
    if (signal > 0 && signal != SIGCHLD) {
      killGroup(pid);
      return {-1, false, signal};
    }
  }
}

// The most of the assembler's output that is read: far more than any C64
// program (64 KiB and its load address), so that a longer output is still
// compared and counted, but never a flood.
constexpr uintmax_t kLargestOutput = 1024 * 1024;

// Reads the output `program` wrote; the reason when it cannot stand as one.
std::string readOutput(const fs::path& path, const std::string& program, std::string& bytes) {
  std::error_code ec;
  if (const uintmax_t size = fs::file_size(path, ec); !ec && size > kLargestOutput) {
    return program + " wrote " + std::to_string(size) + " bytes, more than any C64 program";
  }
  std::ifstream in(path, std::ios::binary);
  if (in) bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  if (!in || in.bad()) return program + " wrote no output";
  return std::string();
}

}  // namespace

AssembleOutcome assembleSource(const Dialect& dialect, bool headerless, const std::string& source,
                               std::string& output, std::string& reason, int timeoutSeconds, int* stopSignal) {
  output.clear();
  const std::string file = "source." + std::string(dialect.extension);
  const std::vector<std::vector<std::string>> steps = commandSteps(commandWords(dialect, headerless, "out.bin", file));
  for (const std::vector<std::string>& step : steps) {
    if (findProgram(step[0]).empty()) {
      reason = step[0] + " is not installed (Debian package " + std::string(dialect.package) +
               ": apt-get install " + std::string(dialect.package) + ")";
      return AssembleOutcome::kMissing;
    }
  }
  // From before the folder is made until it is gone.
  const SignalsHeld held;
  int signal = 0;
  std::error_code ec;
  std::string folderName = (fs::temp_directory_path(ec) / "morva-assemble.XXXXXX").string();
  if (ec || mkdtemp(folderName.data()) == nullptr) {
    reason = "cannot make a temporary folder";
    return AssembleOutcome::kFailed;
  }
  const fs::path folder = folderName;
  AssembleOutcome outcome = AssembleOutcome::kDone;
  {
    std::ofstream out(folder / file, std::ios::binary);
    out << source;
    if (!out.flush()) {
      reason = "cannot write the source into " + folder.string();
      outcome = AssembleOutcome::kFailed;
    }
  }
  // The steps one after the other, all within the one time limit.
  const Clock::time_point deadline = Clock::now() + std::chrono::seconds(timeoutSeconds);
  for (size_t i = 0; i < steps.size() && outcome == AssembleOutcome::kDone; ++i) {
    const std::string& program = steps[i][0];
    Messages messages;
    const RunEnd end = runIn(folder, steps[i], messages, deadline, held.before());
    signal = end.signal;
    if (end.signal != 0) {
      outcome = AssembleOutcome::kStopped;
    } else if (end.timedOut) {
      reason = program + " did not finish in " + std::to_string(timeoutSeconds) + " s";
      outcome = AssembleOutcome::kTimedOut;
    } else if (end.status != 0) {
      reason = program + " refused the source:\n" + text(messages);
      outcome = AssembleOutcome::kFailed;
    } else if (i + 1 == steps.size()) {
      reason = readOutput(folder / "out.bin", program, output);
      if (!reason.empty()) outcome = AssembleOutcome::kFailed;
    }
  }
  fs::remove_all(folder, ec);
  if (signal == 0) signal = takeEndSignal();  // one that came while the folder was made or read
  if (signal != 0) {
    reason = "stopped by signal " + std::to_string(signal);
    outcome = AssembleOutcome::kStopped;
    output.clear();
  }
  if (stopSignal != nullptr) *stopSignal = signal;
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
