#include "core/file_store.h"

#include <fcntl.h>
#include <limits.h>
#include <pthread.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "text/cp437.h"
#include "core/regular_file.h"

namespace morva {

namespace {

constexpr int kTemporaryNameTries = 100;
constexpr int kMaxLinkHops = 40;  // as the kernel allows for a path
constexpr size_t kUniqueLength = 6;
constexpr char kTemporaryMark[] = ".tmp";
constexpr char kUniqueLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

std::string errorText(int error) { return std::strerror(error); }

std::string folderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string baseOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The file `path` ends at after every symbolic link on the way (a link to
// a file not there yet ends at that name).  False with errno set when the
// links go round or cannot be read.
bool followLinks(const std::string& path, std::string& target) {
  target = path;
  for (int hop = 0; hop <= kMaxLinkHops; ++hop) {
    struct stat info {};
    if (::lstat(target.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return true;
    std::string link(PATH_MAX, '\0');
    const ssize_t n = ::readlink(target.c_str(), link.data(), link.size());
    if (n < 0) return false;
    link.resize(static_cast<size_t>(n));
    target = link[0] == '/' || target.find('/') == std::string::npos ? link : folderOf(target) + "/" + link;
  }
  errno = ELOOP;
  return false;
}

// Six letters from the kernel's random bytes.  Where it has none to give,
// from the process number and the clock: O_EXCL still makes the name one no
// other file has, the tries only take longer.
std::string uniqueText(int attempt) {
  std::array<unsigned char, kUniqueLength> bytes{};
  if (::getrandom(bytes.data(), bytes.size(), GRND_NONBLOCK) != static_cast<ssize_t>(bytes.size())) {
    uint64_t mix = (static_cast<uint64_t>(::getpid()) << 32) ^ static_cast<uint64_t>(std::time(nullptr)) ^
                   (static_cast<uint64_t>(attempt) * 0x9E3779B97F4A7C15ULL);
    for (unsigned char& byte : bytes) {
      byte = static_cast<unsigned char>(mix);
      mix = mix * 6364136223846793005ULL + 1442695040888963407ULL;
    }
  }
  std::string text;
  for (const unsigned char byte : bytes) text += kUniqueLetters[byte % (sizeof kUniqueLetters - 1)];
  return text;
}

// Opens a new file of a name no other file has, beside `target`.
int createTemporary(const std::string& target, std::string& temporary, int& error) {
  const std::string folder = target.find('/') == std::string::npos ? "" : folderOf(target) + "/";
  for (int i = 0; i < kTemporaryNameTries; ++i) {
    temporary = folder + temporaryName(baseOf(target), uniqueText(i));
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666);
    if (fd >= 0) return fd;
    error = errno;
    if (error != EEXIST) return -1;
  }
  return -1;
}

// Gives the new file the old one's owner (where allowed) and mode; a file
// that has them already (the usual case: the user's own file) is left alone.
bool takeOldFilesAttributes(int fd, const struct stat& old, int& error) {
  struct stat made {};
  const bool known = ::fstat(fd, &made) == 0;
  if ((!known || made.st_uid != old.st_uid || made.st_gid != old.st_gid) &&
      ::fchown(fd, old.st_uid, old.st_gid) != 0) {
    if (::fchown(fd, static_cast<uid_t>(-1), old.st_gid) != 0) {
      // Not allowed: the new file stays the user's own.
    }
  }
  if ((!known || (made.st_mode & 07777) != (old.st_mode & 07777)) && ::fchmod(fd, old.st_mode & 07777) != 0) {
    error = errno;
    return false;
  }
  return true;
}

bool writeAll(int fd, const std::string& bytes, int& error) {
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      error = errno;
      return false;
    }
    done += static_cast<size_t>(n);
  }
  return true;
}

// Makes the rename itself last; where a folder cannot be synced the file
// is still saved.
void syncFolder(const std::string& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

// The file a write of `path` replaces, or makes: where its links lead,
// in the folder's real name, so that two names of one file (not there yet
// too) come out the same.
std::string writtenFile(const std::string& path) {
  std::string target;
  if (!followLinks(path, target)) return path;
  char* folder = ::realpath(folderOf(target).c_str(), nullptr);
  if (folder == nullptr) return target;
  std::string file = std::string(folder) + "/" + baseOf(target);
  std::free(folder);
  return file;
}

bool sameTarget(const std::string& a, const std::string& b) {
  return isSameFile(a, b) || writtenFile(a) == writtenFile(b);
}

// Holds back the signals that end a program from the keyboard or the
// session while a file is replaced, so that one arriving then ends it only
// after the rename and leaves no temporary file behind.
class EndingSignalsHeld {
 public:
  EndingSignalsHeld() {
    sigset_t ending;
    sigemptyset(&ending);
    for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) sigaddset(&ending, signal);
    held_ = ::pthread_sigmask(SIG_BLOCK, &ending, &before_) == 0;
  }
  ~EndingSignalsHeld() {
    if (held_) ::pthread_sigmask(SIG_SETMASK, &before_, nullptr);
  }
  EndingSignalsHeld(const EndingSignalsHeld&) = delete;
  EndingSignalsHeld& operator=(const EndingSignalsHeld&) = delete;

 private:
  sigset_t before_{};
  bool held_ = false;
};

enum class Sync { kToDisk, kNo };

// The file a replacement of `path` writes (`target`, after the links), and
// what it finds there (`old`, when `exists`); false with the reason when
// the target may not be replaced: links that go round, something that is
// not a regular file, a file without any write permission.
bool replaceableTarget(const std::string& path, std::string& target, struct stat& old, bool& exists,
                       std::string& reason) {
  if (!followLinks(path, target)) {
    reason = errorText(errno);
    return false;
  }
  exists = ::stat(target.c_str(), &old) == 0;
  if (exists && !S_ISREG(old.st_mode)) {
    reason = S_ISDIR(old.st_mode) ? errorText(EISDIR) : "not a regular file";
    return false;
  }
  if (exists && (old.st_mode & 0222) == 0) {
    reason = kReadOnlyReason;
    return false;
  }
  return true;
}

bool replaceWith(const std::string& path, const std::string& bytes, std::string& reason, Sync sync,
                 const BeforeRename& beforeRename) {
  std::string target;
  struct stat old {};
  bool exists = false;
  if (!replaceableTarget(path, target, old, exists, reason)) return false;

  const EndingSignalsHeld held;
  std::string temporary;
  int error = 0;
  const int fd = createTemporary(target, temporary, error);
  if (fd < 0) {
    reason = errorText(error);
    return false;
  }
  bool ok = !exists || takeOldFilesAttributes(fd, old, error);
  ok = ok && writeAll(fd, bytes, error);
  if (ok && sync == Sync::kToDisk && ::fsync(fd) != 0) {
    error = errno;
    ok = false;
  }
  if (ok && beforeRename && !beforeRename(fd, reason)) {
    ::close(fd);
    ::unlink(temporary.c_str());
    return false;
  }
  if (::close(fd) != 0 && ok) {
    error = errno;
    ok = false;
  }
  if (ok && std::rename(temporary.c_str(), target.c_str()) != 0) {
    error = errno;
    ok = false;
  }
  if (!ok) {
    ::unlink(temporary.c_str());
    reason = errorText(error);
    return false;
  }
  if (sync == Sync::kToDisk) syncFolder(folderOf(target));
  return true;
}

}  // namespace

std::string temporaryName(const std::string& base, const std::string& unique) {
  const size_t room = NAME_MAX - (sizeof kTemporaryMark - 1) - unique.size();
  size_t cut = std::min(base.size(), room);
  // Never in the middle of a UTF-8 character.
  while (cut > 0 && cut < base.size() && isUtf8Continuation(base[cut])) --cut;
  return base.substr(0, cut) + kTemporaryMark + unique;
}

std::string writeFailureText(const std::string& lead, const std::string& path, const std::string& reason) {
  if (reason == kReadOnlyReason) return path + " is read-only";
  return lead + path + ": " + reason;
}

bool replaceFile(const std::string& path, const std::string& bytes, std::string& reason,
                 const BeforeRename& beforeRename) {
  return replaceWith(path, bytes, reason, Sync::kToDisk, beforeRename);
}

bool replaceOutput(const std::string& path, const std::string& bytes, std::string& reason) {
  return replaceWith(path, bytes, reason, Sync::kNo, {});
}

std::string replaceRefusal(const std::string& path) {
  std::string target;
  struct stat old {};
  bool exists = false;
  std::string reason;
  if (!replaceableTarget(path, target, old, exists, reason)) return reason;
  // The temporary file is made in the target's folder.
  if (::access(folderOf(target).c_str(), W_OK | X_OK) != 0) return errorText(errno);
  return std::string();
}

std::string overwriteRefusal(const Workspace& ws, const std::vector<PlannedWrite>& writes) {
  const std::vector<InputFile> inputs = runInputs(ws);
  for (size_t i = 0; i < writes.size(); ++i) {
    const PlannedWrite& write = writes[i];
    if (const InputFile* input = inputAt(inputs, write.path, write.role)) {
      return write.path + " is " + std::string(roleName(input->role));
    }
    // Nor one of them over another: a comment file that leads to the
    // project would replace the project just saved.
    for (size_t j = 0; j < i; ++j) {
      if (sameTarget(writes[j].path, write.path)) return write.path + " is " + std::string(roleName(writes[j].role));
    }
  }
  return std::string();
}

}  // namespace morva
