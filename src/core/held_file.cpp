#include "core/held_file.h"

#include <unistd.h>

#include <utility>

namespace morva {

HeldFile::HeldFile(HeldFile&& other) noexcept
    : fd(std::exchange(other.fd, -1)), written(other.written) {}

HeldFile& HeldFile::operator=(HeldFile&& other) noexcept {
  if (this != &other) {
    release(*this);
    fd = std::exchange(other.fd, -1);
    written = other.written;
  }
  return *this;
}

HeldFile::~HeldFile() { release(*this); }

void release(HeldFile& file) {
  if (file.fd >= 0) ::close(file.fd);
  file.fd = -1;
  file.written = FileIdentity{};
}

}  // namespace morva
