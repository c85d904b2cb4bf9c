// Whole-file reads and replacing writes for the project and undo files.
#pragma once

#include <string>

namespace morva {

// Reads the whole file into bytes.  On failure returns false with the
// reason (the system's error text) and leaves bytes empty.
bool readWholeFile(const std::string& path, std::string& bytes, std::string& reason);

// Writes bytes to a new file beside `path` and renames it over `path`, so
// an existing file is either replaced whole or left as it was.  On failure
// returns false with the reason; no partial file is left behind.
bool replaceFile(const std::string& path, const std::string& bytes, std::string& reason);

}  // namespace morva
