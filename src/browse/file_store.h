// Whole-file reads and replacing writes for the project and undo files.
#pragma once

#include <functional>
#include <string>

namespace morva {

// Reads the whole file into bytes.  On failure returns false with the
// reason (the system's error text) and leaves bytes empty.
bool readWholeFile(const std::string& path, std::string& bytes, std::string& reason);

// Writes bytes to a new file beside `path` and renames it over `path`, so
// an existing file is either replaced whole or left as it was.  On failure
// returns false with the reason; no partial file is left behind.
// `beforeRename`, when given, runs on the written and synced temporary
// file's descriptor just before the rename (the undo file is locked there,
// so that it is never under its name unlocked); false with a reason stops
// the replacement.
using BeforeRename = std::function<bool(int fd, std::string& reason)>;
bool replaceFile(const std::string& path, const std::string& bytes, std::string& reason,
                 const BeforeRename& beforeRename = {});

}  // namespace morva
