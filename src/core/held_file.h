// A file this run keeps open (the undo file, locked while its undo is
// pending), with the identity it had when the run wrote it.
#pragma once

#include <cstdint>

namespace morva {

// What tells one file from another and a changed file from the one written:
// device, inode, size and modification time.
struct FileIdentity {
  uint64_t device = 0;
  uint64_t inode = 0;
  int64_t size = -1;
  int64_t modifiedSeconds = 0;
  int64_t modifiedNanoseconds = 0;
  bool operator==(const FileIdentity&) const = default;
};

// Owns one open descriptor (-1: none) and closes it when replaced or
// destroyed; a lock taken on it with flock lasts exactly as long.  It moves
// but is never copied, so one descriptor has one owner.
struct HeldFile {
  int fd = -1;
  FileIdentity written;  // the file as this run left it

  HeldFile() = default;
  HeldFile(const HeldFile&) = delete;
  HeldFile& operator=(const HeldFile&) = delete;
  HeldFile(HeldFile&& other) noexcept;
  HeldFile& operator=(HeldFile&& other) noexcept;
  ~HeldFile();
};

// Closes the descriptor now (and releases its lock).
void release(HeldFile& file);

}  // namespace morva
