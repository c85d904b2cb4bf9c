#include "core/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace morva {

std::string tooLargeReason(int64_t size, int64_t maxBytes) {
  return std::string(kTooLarge) + ": " + std::to_string(size) + " bytes, at most " + std::to_string(maxBytes);
}

int openRegularFile(const std::string& path, int64_t maxBytes, int64_t& size, std::string& reason) {
  size = 0;
  // O_NONBLOCK: opening a FIFO for reading would otherwise wait for a writer.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) {
    reason = std::strerror(errno);
    return -1;
  }
  struct stat info {};
  if (::fstat(fd, &info) != 0) {
    reason = std::strerror(errno);
  } else if (S_ISDIR(info.st_mode)) {
    reason = std::strerror(EISDIR);
  } else if (!S_ISREG(info.st_mode)) {
    reason = "not a regular file";
  } else if (info.st_size > maxBytes) {
    reason = tooLargeReason(info.st_size, maxBytes);
  } else {
    // Reads of a regular file wait as they always do.
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    size = info.st_size;
    return fd;
  }
  ::close(fd);
  return -1;
}

bool readWholeFile(const std::string& path, int64_t maxBytes, std::string& bytes, std::string& reason) {
  bytes.clear();
  int64_t size = 0;
  const int fd = openRegularFile(path, maxBytes, size, reason);
  if (fd < 0) return false;
  bytes.reserve(static_cast<size_t>(size));
  // One byte past the limit tells a file that grew since it was opened.
  const size_t limit = static_cast<size_t>(maxBytes) + 1;
  char buffer[65536];
  while (bytes.size() < limit) {
    const ssize_t n = ::read(fd, buffer, std::min(sizeof buffer, limit - bytes.size()));
    if (n < 0) {
      if (errno == EINTR) continue;
      reason = std::strerror(errno);
      ::close(fd);
      bytes.clear();
      return false;
    }
    if (n == 0) break;
    bytes.append(buffer, static_cast<size_t>(n));
  }
  ::close(fd);
  if (bytes.size() > static_cast<size_t>(maxBytes)) {
    reason = tooLargeReason(static_cast<int64_t>(bytes.size()), maxBytes);
    bytes.clear();
    return false;
  }
  return true;
}

bool isSameFile(const std::string& a, const std::string& b) {
  struct stat first {};
  struct stat second {};
  if (::stat(a.c_str(), &first) != 0 || ::stat(b.c_str(), &second) != 0) return false;
  return first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

}  // namespace morva
