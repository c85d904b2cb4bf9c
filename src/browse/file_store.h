// Whole-file reads and replacing writes for the project and undo files.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/workspace.h"

namespace morva {

// Reads the whole file into bytes.  On failure returns false with the
// reason (the system's error text) and leaves bytes empty.
bool readWholeFile(const std::string& path, std::string& bytes, std::string& reason);

// Writes bytes to a new file beside `path` and renames it over `path`, so
// an existing file is either replaced whole or left as it was.  On failure
// returns false with the reason; no partial file is left behind.
bool replaceFile(const std::string& path, const std::string& bytes, std::string& reason);

// What both files save: the classes of the loaded range and label records
// 0 to count.
// Bytes of the loaded range (0 when nothing was loaded).
size_t loadedLength(const Workspace& ws);

// Takes a file that was checked whole: the classes of the loaded range from
// the start of bytes, `count` labels at `addresses` (sorted), and the 16
// name characters of record i at namesAt + i * nameStride.  Every record
// from count on is empty.
void applySavedState(Workspace& ws, const std::string& bytes, int32_t count,
                     const std::vector<int32_t>& addresses, size_t namesAt, size_t nameStride);

}  // namespace morva
