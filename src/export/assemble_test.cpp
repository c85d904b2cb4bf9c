#include "export/assemble.h"

#include <gtest/gtest.h>
#include <unistd.h>
#include <signal.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>

#include "hang_guard.h"
#include "temp_folder.h"

namespace morva {
namespace {

TEST(CompareAssembledTest, IdenticalBytesAreCountedHeaderIncluded) {
  std::string report;
  EXPECT_TRUE(compareAssembled(std::string("\x01\x08\x60", 3), std::string("\x01\x08\x60", 3), 0x0801, 2, report));
  EXPECT_EQ(report, "verified: 3 bytes identical");
}

TEST(CompareAssembledTest, DifferencesNameTheirAddresses) {
  struct Case {
    std::string expected;
    std::string assembled;
    int headerBytes;
    const char* report;
  };
  const std::string program("\x01\x08\xA9\x00\x60", 5);
  std::string changed = program;
  changed[3] = '\x01';
  std::string many(12, '\0');
  const Case cases[] = {
      {program, changed, 2, "verify failed: differs at $0802"},
      {program, std::string("\x00\x08\xA9\x00\x60", 5), 2, "verify failed: differs at load address byte 0"},
      {program, program.substr(0, 4), 2, "verify failed: the assembler wrote 4 bytes, the program has 5"},
      {many, std::string(12, '\1'), 0,
       "verify failed: differs at $0801, $0802, $0803, $0804, $0805"},  // the first five only
  };
  for (const Case& c : cases) {
    std::string report;
    EXPECT_FALSE(compareAssembled(c.expected, c.assembled, 0x0801, c.headerBytes, report));
    EXPECT_EQ(report, c.report);
  }
}

// Sets an environment variable for the time of a scope.
class ScopedVariable {
 public:
  ScopedVariable(const char* name, const std::string& value) : name_(name) {
    const char* old = std::getenv(name);
    had_ = old != nullptr;
    if (had_) old_ = old;
    setenv(name, value.c_str(), 1);
  }
  ~ScopedVariable() {
    if (had_) {
      setenv(name_, old_.c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }
  ScopedVariable(const ScopedVariable&) = delete;
  ScopedVariable& operator=(const ScopedVariable&) = delete;

 private:
  const char* name_;
  bool had_ = false;
  std::string old_;
};

// Whether a process of the group still runs (one that has ended and waits
// to be reaped by init does not count).
bool groupRuns(pid_t group) {
  for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
    const std::string process = entry.path().filename().string();
    if (process.find_first_not_of("0123456789") != std::string::npos) continue;
    const std::string stat = fileBytes(entry.path() / "stat");
    const size_t name = stat.rfind(')');
    if (name == std::string::npos) continue;
    std::istringstream fields(stat.substr(name + 1));
    char state = 0;
    long parent = 0;
    long processGroup = 0;
    if (fields >> state >> parent >> processGroup && processGroup == group && state != 'Z') return true;
  }
  return false;
}

// A fake 64tass first on the PATH (then /usr/bin and /bin for the tools it
// uses), with a temporary folder of its own: it notes its process number,
// which is its group's, and runs `script`.
class Fake64tass {
 public:
  explicit Fake64tass(const std::string& script) {
    putFile(bin_ / "64tass", "#!/bin/sh\necho $$ > " + (bin_ / "pid").string() + "\n" + script + "\n");
    EXPECT_EQ(::chmod((bin_ / "64tass").c_str(), 0755), 0);
  }
  bool temporaryFolderEmpty() const { return std::filesystem::is_empty(temporary_.path()); }
  // Empty when the fake ran and nothing of its group runs any more (a
  // killed process ends a moment after the signal); else what is wrong.
  std::string leftRunning() const {
    const std::string pid = fileBytes(bin_ / "pid");
    if (pid.empty()) return "the fake assembler never ran";
    const pid_t group = static_cast<pid_t>(std::stol(pid));
    for (int tries = 0; tries < 500 && groupRuns(group); ++tries) ::usleep(10'000);
    return groupRuns(group) ? "the assembler or what it started still runs" : "";
  }

 private:
  const TempFolder bin_{"fake-bin"};
  const TempFolder temporary_{"fake-tmp"};
  const ScopedVariable path_{"PATH", bin_.path().string() + ":/usr/bin:/bin"};
  const ScopedVariable tmpdir_{"TMPDIR", temporary_.path().string()};
};

// An assembler that never ends is killed after its time, with whatever it
// started; an end signal that comes meanwhile (here sent by the assembler
// itself to its parent) kills it at once and is handed back.  Either way
// the temporary folder is gone.
TEST(AssembleSourceTest, AHangingAssemblerIsKilledAndTheFolderRemoved) {
  const struct {
    const char* what;
    const char* script;  // the body of a fake 64tass
    int timeoutSeconds;
    AssembleOutcome outcome;
    const char* reason;
    int signal;
  } cases[] = {
      {"sleeps", "sleep 30 & wait", 1, AssembleOutcome::kTimedOut, "64tass did not finish in 1 s", 0},
      {"SIGTERM meanwhile", "kill -TERM $PPID; sleep 30 & wait", 30, AssembleOutcome::kStopped,
       "stopped by signal 15", SIGTERM},
      {"SIGINT meanwhile", "kill -INT $PPID; sleep 30 & wait", 30, AssembleOutcome::kStopped,
       "stopped by signal 2", SIGINT},
  };
  const HangGuard guard;  // the fake sleeps longer than the guard allows
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const Fake64tass fake(c.script);
    std::string output;
    std::string reason;
    int signal = -1;
    const AssembleOutcome outcome =
        assembleSource(dialect64tass(), false, "        nop\n", output, reason, c.timeoutSeconds, &signal);
    EXPECT_EQ(outcome, c.outcome);
    EXPECT_EQ(reason, c.reason);
    EXPECT_EQ(signal, c.signal);
    EXPECT_TRUE(fake.temporaryFolderEmpty());
    EXPECT_EQ(fake.leftRunning(), "");
  }
}

// What the assembler prints is read while its time runs: an assembler
// that floods its output, closes it and runs on, or leaves a process behind
// that holds it, ends within its time, and only the last 64 KiB of its
// messages are kept, from a line's start on; an output larger than any C64
// program is not read.
TEST(AssembleSourceTest, TheAssemblersOutputIsReadWithinItsTimeAndKeptBounded) {
  const struct {
    const char* what;
    const char* script;  // the body of a fake 64tass
    int timeoutSeconds;
    AssembleOutcome outcome;
    const char* reasonStart;
    const char* reasonEnd;
  } cases[] = {
      {"floods, then refuses", "yes 'error: a line of the flood' | head -n 100000; echo the last line; exit 1", 60,
       AssembleOutcome::kFailed,
       "64tass refused the source:\n[earlier lines left out; the last 64 KiB follow]\nerror: a line of the flood\n",
       "error: a line of the flood\nthe last line\n"},
      {"floods until killed", "exec yes flood", 1, AssembleOutcome::kTimedOut, "64tass did not finish in 1 s", ""},
      {"closes its output, runs on", "exec >&- 2>&-; sleep 30", 1, AssembleOutcome::kTimedOut,
       "64tass did not finish in 1 s", ""},
      {"leaves a process that holds its output", "sleep 30 & echo done > out.bin", 3600, AssembleOutcome::kDone, "",
       ""},
      {"writes an output no C64 program has", "head -c 2000000 /dev/zero > out.bin", 60, AssembleOutcome::kFailed,
       "64tass wrote 2000000 bytes, more than any C64 program", ""},
      {"refuses in a few words", "echo 'source.asm:1: error'; exit 1", 60, AssembleOutcome::kFailed,
       "64tass refused the source:\nsource.asm:1: error\n", ""},
  };
  const HangGuard guard;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const Fake64tass fake(c.script);
    std::string output;
    std::string reason;
    EXPECT_EQ(assembleSource(dialect64tass(), false, "        nop\n", output, reason, c.timeoutSeconds), c.outcome);
    EXPECT_TRUE(reason.starts_with(c.reasonStart)) << reason.substr(0, 200);
    EXPECT_TRUE(reason.ends_with(c.reasonEnd)) << reason.substr(reason.size() - std::min<size_t>(reason.size(), 200));
    EXPECT_LE(reason.size(), 64 * 1024 + 100);
    EXPECT_TRUE(fake.temporaryFolderEmpty());
    EXPECT_EQ(fake.leftRunning(), "");
  }
}

TEST(AssembleSourceTest, AMissingAssemblerNamesItsPackage) {
  const char* path = std::getenv("PATH");
  const std::string saved = path ? path : "";
  setenv("PATH", "/nonexistent", 1);
  std::string output;
  std::string reason;
  const AssembleOutcome outcome = assembleSource(dialectCa65(), false, "", output, reason);
  setenv("PATH", saved.c_str(), 1);
  EXPECT_EQ(outcome, AssembleOutcome::kMissing);
  EXPECT_EQ(reason, "ca65 is not installed (Debian package cc65: apt-get install cc65)");
}

// ca65's source is assembled and then linked: each step must be there, the
// linker gets the object the assembler wrote, and the one time limit holds
// for both.  Fake programs first on the PATH stand for them.
TEST(AssembleSourceTest, TheCa65SourceIsAssembledThenLinked) {
  const struct {
    const char* what;
    const char* linker;  // the body of a fake ld65, or nullptr for none
    AssembleOutcome outcome;
    const char* reason;
    const char* output;
  } cases[] = {
      {"linked", "test -f source.o && echo \"$*\" > out.bin", AssembleOutcome::kDone, "",
       "-t none -o out.bin source.o\n"},
      {"no linker", nullptr, AssembleOutcome::kMissing,
       "ld65 is not installed (Debian package cc65: apt-get install cc65)", ""},
      {"refused", "echo unresolved; exit 1", AssembleOutcome::kFailed, "ld65 refused the source:\nunresolved\n", ""},
      {"hangs", "sleep 30 & wait", AssembleOutcome::kTimedOut, "ld65 did not finish in 1 s", ""},
  };
  const HangGuard guard;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const TempFolder bin("fake-bin");
    const TempFolder temporary("fake-tmp");
    putFile(bin / "ca65", "#!/bin/sh\ntest \"$1 $3\" = \"-o source.s\" && touch \"$2\"\n");
    ASSERT_EQ(::chmod((bin / "ca65").c_str(), 0755), 0);
    if (c.linker != nullptr) {
      putFile(bin / "ld65", std::string("#!/bin/sh\n") + c.linker + "\n");
      ASSERT_EQ(::chmod((bin / "ld65").c_str(), 0755), 0);
    }
    // Nothing else on the PATH (the real ld65 is in /usr/bin) but what the fakes use.
    for (const char* tool : {"touch", "sleep"}) {
      std::filesystem::create_symlink(std::filesystem::path("/bin") / tool, bin / tool);
    }
    const ScopedVariable path("PATH", bin.path().string());
    const ScopedVariable tmpdir("TMPDIR", temporary.path().string());
    std::string output;
    std::string reason;
    EXPECT_EQ(assembleSource(dialectCa65(), false, "        nop\n", output, reason, 1), c.outcome);
    EXPECT_EQ(reason, c.reason);
    EXPECT_EQ(output, c.output);
    EXPECT_TRUE(std::filesystem::is_empty(temporary.path()));
  }
}

TEST(AssembleSourceTest, ARefusedSourceGivesTheAssemblersMessage) {
  std::string output;
  std::string reason;
  const AssembleOutcome outcome = assembleSource(dialect64tass(), false, "        lda (\n", output, reason);
  if (outcome == AssembleOutcome::kMissing) GTEST_SKIP() << reason;
  EXPECT_EQ(outcome, AssembleOutcome::kFailed);
  EXPECT_NE(reason.find("64tass refused the source"), std::string::npos) << reason;
}

}  // namespace
}  // namespace morva
