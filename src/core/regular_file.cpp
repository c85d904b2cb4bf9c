#include "core/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace morva {

std::string tooLargeReason(int64_t size, int64_t maxBytes) {
  return "too large: " + std::to_string(size) + " bytes, at most " + std::to_string(maxBytes);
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

}  // namespace morva
