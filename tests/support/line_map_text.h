// The line map as the tests write the pages they expect: four characters
// an entry, hex4 of the row's address or "----" for a separator row.
#pragma once

#include <string>
#include <vector>

#include "text/hex.h"
#include "render/line_map.h"

namespace morva {

// The four characters of an entry ("" outside the map).
inline std::string entryText(const LineMap& lineMap, int32_t entry) {
  if (entry < 0 || entry >= entryCount(lineMap)) return std::string();
  return isSeparatorEntry(lineMap, entry) ? std::string("----") : hex4(entryAddress(lineMap, entry));
}

// Every entry's four characters, in order.
inline std::vector<std::string> lineMapEntries(const LineMap& lineMap) {
  std::vector<std::string> entries;
  for (int32_t i = 0; i < entryCount(lineMap); ++i) entries.push_back(entryText(lineMap, i));
  return entries;
}

// The entries joined.
inline std::string lineMapText(const LineMap& lineMap) {
  std::string text;
  for (const std::string& entry : lineMapEntries(lineMap)) text += entry;
  return text;
}

}  // namespace morva
