// Opening a file MORVA reads: never waiting, and only a regular file of a
// size MORVA can use.
#pragma once

#include <cstdint>
#include <string>

namespace morva {

// Opens `path` for reading without waiting for a writer (a FIFO or a device
// in a file's place is refused at once, never waited on).  Returns the
// descriptor (close-on-exec) and sets `size`; refuses anything but a regular
// file of at most maxBytes bytes: then -1 with the reason ("not a regular
// file", "Is a directory", the system's error text or tooLargeReason).
int openRegularFile(const std::string& path, int64_t maxBytes, int64_t& size, std::string& reason);

// How a refusal for size begins: "too large: N bytes, at most M".
inline constexpr char kTooLarge[] = "too large";
std::string tooLargeReason(int64_t size, int64_t maxBytes);

// Reads the whole file into bytes, never more than maxBytes of it.  The
// file is opened without waiting and must be a regular file of at most
// maxBytes bytes (see openRegularFile).  On failure returns false with the
// reason and leaves bytes empty.
bool readWholeFile(const std::string& path, int64_t maxBytes, std::string& bytes, std::string& reason);

// True when both names lead to one existing file (through a link, another
// path or a second hard link).
bool isSameFile(const std::string& a, const std::string& b);

}  // namespace morva
