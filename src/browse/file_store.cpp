#include "browse/file_store.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace morva {

namespace {

constexpr int kTemporaryNameTries = 100;

std::string errorText(int error) { return std::strerror(error); }

// Opens a new file next to `path` that did not exist before.
int createTemporary(const std::string& path, std::string& temporary, int& error) {
  for (int i = 0; i < kTemporaryNameTries; ++i) {
    temporary = path + ".tmp";
    if (i > 0) temporary += std::to_string(i);
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) return fd;
    error = errno;
    if (error != EEXIST) return -1;
  }
  return -1;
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

}  // namespace

bool readWholeFile(const std::string& path, std::string& bytes, std::string& reason) {
  bytes.clear();
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    reason = errorText(errno);
    return false;
  }
  struct stat info {};
  if (::fstat(fd, &info) == 0 && !S_ISREG(info.st_mode)) {
    ::close(fd);
    reason = S_ISDIR(info.st_mode) ? errorText(EISDIR) : "not a regular file";
    return false;
  }
  char buffer[65536];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR) continue;
      reason = errorText(errno);
      ::close(fd);
      bytes.clear();
      return false;
    }
    if (n == 0) break;
    bytes.append(buffer, static_cast<size_t>(n));
  }
  ::close(fd);
  return true;
}

bool replaceFile(const std::string& path, const std::string& bytes, std::string& reason,
                 const BeforeRename& beforeRename) {
  std::string temporary;
  int error = 0;
  const int fd = createTemporary(path, temporary, error);
  if (fd < 0) {
    reason = errorText(error);
    return false;
  }
  bool ok = writeAll(fd, bytes, error);
  if (ok && ::fsync(fd) != 0) {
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
  if (ok && std::rename(temporary.c_str(), path.c_str()) != 0) {
    error = errno;
    ok = false;
  }
  if (!ok) {
    ::unlink(temporary.c_str());
    reason = errorText(error);
  }
  return ok;
}

}  // namespace morva
