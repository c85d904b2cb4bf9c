// The line map drawPage leaves for the browser: four characters per screen
// row of the page, hex4 of the row's address (modulo 65536) or "----" for
// the empty row between two classes or after a jump.
#pragma once

#include <cstdint>
#include <string>

namespace morva {

constexpr int kLineMapEntryWidth = 4;
inline constexpr char kSeparatorEntry[] = "----";

// Adds the entry of a row that starts at address / of a separator row.
void appendRowEntry(std::string& lineMap, int32_t address);
void appendSeparatorEntry(std::string& lineMap);

// The line map, entry by entry.
int32_t entryCount(const std::string& lineMap);
// The four characters of an entry ("" outside the map).
std::string entryText(const std::string& lineMap, int32_t entry);
bool isSeparatorEntry(const std::string& lineMap, int32_t entry);
// The address of a row entry (-1 outside the map).
int32_t entryAddress(const std::string& lineMap, int32_t entry);

}  // namespace morva
