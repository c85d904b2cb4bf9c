#include "core/file_store.h"

#include <pthread.h>
#include <sys/stat.h>

#include <csignal>

#include <filesystem>
#include <limits.h>

#include "hang_guard.h"
#include "temp_folder.h"

namespace morva {
namespace {

namespace fs = std::filesystem;

mode_t modeOf(const fs::path& path) {
  struct stat info {};
  EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
  return info.st_mode & 07777;
}

std::vector<std::string> namesIn(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

class FileStoreTest : public ::testing::Test {
 protected:
  TempFolder folder{"store", TempFolder::kEnter};
};

TEST_F(FileStoreTest, ReadRefusesWhatIsNotARegularFileAtOnce) {
  ASSERT_EQ(::mkfifo("fifo.mrv", 0644), 0);
  fs::create_directory("dir.mrv");
  putFile("ok.mrv", "12345");
  struct Case {
    const char* path;
    int64_t maxBytes;
    bool ok;
    const char* reason;
  };
  const Case cases[] = {
      {"fifo.mrv", 100, false, "not a regular file"},
      {"/dev/zero", 100, false, "not a regular file"},
      {"dir.mrv", 100, false, "Is a directory"},
      {"missing.mrv", 100, false, "No such file or directory"},
      {"ok.mrv", 5, true, ""},
      {"ok.mrv", 4, false, "too large: 5 bytes, at most 4"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    const HangGuard guard;
    std::string bytes = "old";
    std::string reason;
    EXPECT_EQ(readWholeFile(c.path, c.maxBytes, bytes, reason), c.ok);
    if (c.ok) {
      EXPECT_EQ(bytes, "12345");
    } else {
      EXPECT_EQ(reason, c.reason);
      EXPECT_EQ(bytes, "");
    }
  }
}

// A sparse file of 3 GB: refused by its size, before a byte of it is read.
TEST_F(FileStoreTest, HugeFileIsRefusedWithoutReadingIt) {
  putFile("huge.mrv", "");
  fs::resize_file("huge.mrv", 3'000'000'000u);
  std::string bytes;
  std::string reason;
  EXPECT_FALSE(readWholeFile("huge.mrv", 60540, bytes, reason));
  EXPECT_EQ(reason, "too large: 3000000000 bytes, at most 60540");
  EXPECT_EQ(bytes.capacity() < 1024 * 1024, true);
}

TEST_F(FileStoreTest, SaveKeepsTheModeOrFollowsTheUmask) {
  struct Case {
    const char* name;
    mode_t before;  // 0: no file yet
    mode_t umask;
    mode_t after;
  };
  const Case cases[] = {
      {"private", 0600, 022, 0600},  {"group", 0640, 077, 0640},     {"executable", 0755, 022, 0755},
      {"write only", 0200, 022, 0200}, {"new, umask 022", 0, 022, 0644}, {"new, umask 077", 0, 077, 0600},
      {"as the umask makes it", 0644, 022, 0644},
  };
  // A source export is written without the syncs, and keeps the mode all the same.
  for (const bool synced : {true, false}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (synced ? ", synced" : ", an output"));
      fs::remove("p.mrv");
      if (c.before != 0) {
        putFile("p.mrv", "old");
        ASSERT_EQ(::chmod("p.mrv", c.before), 0);
      }
      const mode_t previous = ::umask(c.umask);
      std::string reason;
      const bool ok = synced ? replaceFile("p.mrv", "new", reason) : replaceOutput("p.mrv", "new", reason);
      ::umask(previous);
      ASSERT_TRUE(ok) << reason;
      EXPECT_EQ(modeOf("p.mrv"), c.after);
      ::chmod("p.mrv", 0600);
      EXPECT_EQ(fileBytes("p.mrv"), "new");
      EXPECT_EQ(namesIn("."), std::vector<std::string>{"p.mrv"});
    }
  }
}

// Judged by the mode bits: root, whom access() always lets write, is
// refused too.
TEST_F(FileStoreTest, TargetWithoutAWriteBitIsRefusedAndKept) {
  for (mode_t mode : {0444, 0400, 0555, 0000}) {
    SCOPED_TRACE(mode);
    putFile("ro.mrv", "old");
    ASSERT_EQ(::chmod("ro.mrv", mode), 0);
    std::string reason;
    EXPECT_FALSE(replaceFile("ro.mrv", "new", reason));
    EXPECT_EQ(reason, kReadOnlyReason);
    EXPECT_EQ(writeFailureText("Cannot save ", "ro.mrv", reason), "ro.mrv is read-only");
    ::chmod("ro.mrv", 0600);
    EXPECT_EQ(fileBytes("ro.mrv"), "old");
    EXPECT_EQ(namesIn("."), std::vector<std::string>{"ro.mrv"});
  }
}

// What replaceFile would refuse is known before anything is written, with
// the reason the write would give; what it would take is not refused.
TEST_F(FileStoreTest, ReplaceRefusalIsKnownBeforeTheWrite) {
  fs::create_directory("dir.asm");
  putFile("old.asm", "old");
  putFile("ro.asm", "old");
  ASSERT_EQ(::chmod("ro.asm", 0444), 0);
  ASSERT_EQ(::symlink("loop.asm", "loop.asm"), 0);
  ASSERT_EQ(::symlink("missing/x.asm", "dangling.asm"), 0);
  const struct {
    const char* path;
    const char* reason;
  } cases[] = {
      {"/dev/null", "not a regular file"},
      {"dir.asm", "Is a directory"},
      {"ro.asm", kReadOnlyReason},
      {"missing/x.asm", "No such file or directory"},
      {"dangling.asm", "No such file or directory"},
      {"loop.asm", "Too many levels of symbolic links"},
      {"old.asm", ""},
      {"new.asm", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(replaceRefusal(c.path), c.reason);
    std::string reason;
    const bool written = replaceFile(c.path, "new", reason);
    EXPECT_EQ(reason, c.reason);  // the write gives the same reason
    EXPECT_EQ(written, reason.empty());
  }
}

TEST_F(FileStoreTest, SymbolicLinksAreFollowedToTheFileTheyReach) {
  fs::create_directories("dir/deeper");
  putFile("dir/real.mrv", "old");
  ASSERT_EQ(::chmod("dir/real.mrv", 0600), 0);
  struct Case {
    const char* name;
    const char* link;
    const char* to;      // as the link holds it
    const char* target;  // the file that must get the bytes
  };
  const Case cases[] = {
      {"relative", "p.mrv", "dir/real.mrv", "dir/real.mrv"},
      {"relative inside a folder", "dir/deeper/q.mrv", "../real.mrv", "dir/real.mrv"},
      {"a link to a link", "r.mrv", "p.mrv", "dir/real.mrv"},
      {"absolute", "s.mrv", "", "dir/real.mrv"},
      {"to a file not there yet", "new.mrv", "dir/made.mrv", "dir/made.mrv"},
  };
  const std::string absolute = (folder.path() / "dir/real.mrv").string();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::create_symlink(*c.to ? c.to : absolute, c.link);
    const bool existed = fs::exists(c.target);
    std::string reason;
    ASSERT_TRUE(replaceFile(c.link, c.name, reason)) << reason;
    EXPECT_TRUE(fs::is_symlink(c.link));
    EXPECT_EQ(fileBytes(c.target), c.name);
    if (existed) {
      EXPECT_EQ(modeOf(c.target), 0600u);
    }
  }
  EXPECT_EQ(namesIn("dir"), (std::vector<std::string>{"deeper", "made.mrv", "real.mrv"}));
  EXPECT_EQ(namesIn("dir/deeper"), std::vector<std::string>{"q.mrv"});

  fs::create_symlink("loop2.mrv", "loop1.mrv");
  fs::create_symlink("loop1.mrv", "loop2.mrv");
  std::string reason;
  EXPECT_FALSE(replaceFile("loop1.mrv", "x", reason));
  EXPECT_EQ(reason, "Too many levels of symbolic links");
}

TEST_F(FileStoreTest, StaleTemporaryFilesNeverStopASave) {
  putFile("p.mrv.tmp", "stale");
  for (int i = 1; i < 100; ++i) putFile("p.mrv.tmp" + std::to_string(i), "stale");
  putFile("p.mrv.tmpAAAAAA", "stale");
  for (int round = 0; round < 3; ++round) {
    std::string reason;
    ASSERT_TRUE(replaceFile("p.mrv", "new" + std::to_string(round), reason)) << reason;
  }
  EXPECT_EQ(fileBytes("p.mrv"), "new2");
  EXPECT_EQ(namesIn(".").size(), 102u);  // the stale ones stay as they were, nothing else is left
}

// Every name that fits as NAME.mrv fits as its temporary too.
TEST_F(FileStoreTest, LongNamesSaveUpToTheLongestFileName) {
  struct Case {
    size_t stem;
    bool ok;
  };
  const Case cases[] = {{200, true}, {248, true}, {249, true}, {250, true}, {251, true}, {252, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stem);
    const std::string name = std::string(c.stem, 'n') + ".mrv";
    std::string reason;
    EXPECT_EQ(replaceFile(name, "bytes", reason), c.ok) << reason;
    EXPECT_EQ(c.ok ? fileBytes(name) : reason, c.ok ? "bytes" : "File name too long");
    std::error_code tooLong;
    fs::remove(name, tooLong);
    EXPECT_TRUE(fs::is_empty("."));
  }
}

volatile sig_atomic_t termsSeen = 0;
void noteTerm(int) { termsSeen = termsSeen + 1; }

// A Ctrl-C or a closed terminal while a file is replaced ends the program
// after the rename, never between the temporary file and it.
TEST_F(FileStoreTest, AnEndingSignalWaitsForTheRename) {
  struct sigaction mine {};
  struct sigaction before {};
  mine.sa_handler = noteTerm;
  ASSERT_EQ(::sigaction(SIGTERM, &mine, &before), 0);
  putFile("p.mrv", "old");
  termsSeen = 0;
  std::string reason;
  sig_atomic_t seenBeforeRename = -1;
  const bool ok = replaceFile("p.mrv", "new", reason, [&](int, std::string&) {
    ::raise(SIGTERM);
    seenBeforeRename = termsSeen;
    return true;
  });
  const sig_atomic_t seenAfter = termsSeen;
  ::sigaction(SIGTERM, &before, nullptr);
  ASSERT_TRUE(ok) << reason;
  EXPECT_EQ(seenBeforeRename, 0);
  EXPECT_EQ(seenAfter, 1);
  EXPECT_EQ(fileBytes("p.mrv"), "new");
  EXPECT_EQ(namesIn("."), std::vector<std::string>{"p.mrv"});
  sigset_t now;
  ASSERT_EQ(::pthread_sigmask(SIG_SETMASK, nullptr, &now), 0);
  EXPECT_EQ(sigismember(&now, SIGTERM), 0);  // held back no longer
}

TEST(TemporaryNameTest, FitsAndNeverCutsACharacter) {
  EXPECT_EQ(temporaryName("demo.mrv", "Ab3dE9"), "demo.mrv.tmpAb3dE9");
  for (size_t length = 1; length <= NAME_MAX; ++length) {
    EXPECT_LE(temporaryName(std::string(length, 'x'), "Ab3dE9").size(), size_t{NAME_MAX}) << length;
  }
  // "é" is two bytes: the cut goes before it, not through it.
  const std::string accented = std::string(244, 'x') + "\xc3\xa9" + ".mrv";
  EXPECT_EQ(temporaryName(accented, "Ab3dE9"), std::string(244, 'x') + ".tmpAb3dE9");
}

}  // namespace
}  // namespace morva
