#include "core/undo_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>

namespace morva {

namespace {

// Renames by another run between the open and the lock make the locked
// file a stale one; the claim then starts again, a few times at most.
constexpr int kClaimTries = 3;

FileIdentity identityOf(const struct stat& info) {
  FileIdentity id;
  id.device = static_cast<uint64_t>(info.st_dev);
  id.inode = static_cast<uint64_t>(info.st_ino);
  id.size = static_cast<int64_t>(info.st_size);
  id.modifiedSeconds = static_cast<int64_t>(info.st_mtim.tv_sec);
  id.modifiedNanoseconds = static_cast<int64_t>(info.st_mtim.tv_nsec);
  return id;
}

bool sameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Opens the file under `path` without blocking (a FIFO there must not
// hang the run), creating it empty when it is missing.
int openForLock(const std::string& path, bool& created) {
  constexpr int kFlags = O_NONBLOCK | O_CLOEXEC | O_NOCTTY;
  int fd = ::open(path.c_str(), O_RDONLY | O_CREAT | O_EXCL | kFlags, 0666);
  created = fd >= 0;
  // O_CREAT again: a link to a missing file gets its target made.
  if (fd < 0 && errno == EEXIST) fd = ::open(path.c_str(), O_RDONLY | O_CREAT | kFlags, 0666);
  // A file the run may replace but not read can still be locked.
  if (fd < 0 && errno == EACCES) fd = ::open(path.c_str(), O_WRONLY | kFlags);
  return fd;
}

}  // namespace

NameClaim claimName(const std::string& path, HeldFile& claim, bool& created, std::string& reason) {
  for (int attempt = 0; attempt < kClaimTries; ++attempt) {
    HeldFile opened;
    opened.fd = openForLock(path, created);
    if (opened.fd < 0) {
      reason = std::strerror(errno);
      return NameClaim::kFailed;
    }
    if (::flock(opened.fd, LOCK_EX | LOCK_NB) != 0) {
      if (errno == EWOULDBLOCK) return NameClaim::kInUse;
      reason = std::strerror(errno);
      return NameClaim::kFailed;
    }
    if (holdsName(opened, path)) {
      claim = std::move(opened);
      return NameClaim::kTaken;
    }
  }
  reason = "replaced again and again while it was locked";
  return NameClaim::kFailed;
}

bool holdsName(const HeldFile& held, const std::string& path) {
  struct stat mine {};
  struct stat named {};
  return held.fd >= 0 && ::fstat(held.fd, &mine) == 0 && ::stat(path.c_str(), &named) == 0 &&
         sameFile(mine, named);
}

bool lockWritten(int fd, HeldFile& held, std::string& reason) {
  HeldFile kept;
  kept.fd = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
  if (kept.fd < 0 || ::flock(kept.fd, LOCK_EX | LOCK_NB) != 0) {
    reason = std::strerror(errno);
    return false;
  }
  held = std::move(kept);
  return true;
}

bool recordWritten(HeldFile& held, std::string& reason) {
  struct stat info {};
  if (::fstat(held.fd, &info) != 0) {
    reason = std::strerror(errno);
    return false;
  }
  held.written = identityOf(info);
  return true;
}

WrittenCheck checkWritten(const HeldFile& held, const std::string& path, std::string& reason) {
  struct stat named {};
  if (::stat(path.c_str(), &named) != 0) {
    reason = std::strerror(errno);
    return WrittenCheck::kMissing;
  }
  return held.fd >= 0 && identityOf(named) == held.written ? WrittenCheck::kSame : WrittenCheck::kChanged;
}

}  // namespace morva
