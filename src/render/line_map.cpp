#include "render/line_map.h"

#include "core/workspace.h"

namespace morva {

void appendRowEntry(std::string& lineMap, int32_t address) {
  const size_t at = lineMap.size();
  lineMap.resize(at + kLineMapEntryWidth);
  putHex4(&lineMap[at], address);
}

void appendSeparatorEntry(std::string& lineMap) { lineMap += kSeparatorEntry; }

int32_t entryCount(const std::string& lineMap) {
  return static_cast<int32_t>(lineMap.size() / kLineMapEntryWidth);
}

std::string entryText(const std::string& lineMap, int32_t entry) {
  if (entry < 0 || entry >= entryCount(lineMap)) return std::string();
  return lineMap.substr(static_cast<size_t>(entry) * kLineMapEntryWidth, kLineMapEntryWidth);
}

bool isSeparatorEntry(const std::string& lineMap, int32_t entry) {
  return entryText(lineMap, entry) == kSeparatorEntry;
}

int32_t entryAddress(const std::string& lineMap, int32_t entry) {
  if (entry < 0 || entry >= entryCount(lineMap)) return -1;
  return parseHex4(entryText(lineMap, entry));
}

}  // namespace morva
