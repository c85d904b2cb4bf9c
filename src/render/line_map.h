// The line map drawPage leaves for the browser: for every screen row of
// the page that holds a row, in order from row 1, the address of the row
// (modulo 65536), or kSeparatorEntry for the empty row between two classes
// or after a jump.
#pragma once

#include <cstdint>
#include <vector>

namespace morva {

constexpr int32_t kSeparatorEntry = -1;

struct LineMap {
  std::vector<int32_t> entries;
};

// Adds the entry of a row that starts at address / of a separator row.
inline void appendRowEntry(LineMap& lineMap, int32_t address) {
  lineMap.entries.push_back(address & 0xFFFF);
}
inline void appendSeparatorEntry(LineMap& lineMap) { lineMap.entries.push_back(kSeparatorEntry); }

// The line map, entry by entry.
inline int32_t entryCount(const LineMap& lineMap) { return static_cast<int32_t>(lineMap.entries.size()); }
inline bool isSeparatorEntry(const LineMap& lineMap, int32_t entry) {
  return entry >= 0 && entry < entryCount(lineMap) && lineMap.entries[static_cast<size_t>(entry)] == kSeparatorEntry;
}
// The address of a row entry (-1 outside the map and for a separator).
inline int32_t entryAddress(const LineMap& lineMap, int32_t entry) {
  if (entry < 0 || entry >= entryCount(lineMap)) return -1;
  return lineMap.entries[static_cast<size_t>(entry)];
}

}  // namespace morva
