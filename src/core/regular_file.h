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

// "too large: N bytes, at most M".
std::string tooLargeReason(int64_t size, int64_t maxBytes);

}  // namespace morva
