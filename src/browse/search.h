// Keys "/" and "n": finding a text or a byte pattern in the program.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/workspace.h"

namespace morva {

struct BrowserState;

// What to find: hex bytes in order (kAnyByte matches every byte), or a
// text, whose characters match in any one of the forms a C64 program keeps
// text in: the bytes as typed, PETSCII or screen codes, letters in either
// case.
constexpr int kAnyByte = -1;
struct FindPattern {
  std::vector<int> bytes;  // the hex bytes, or the text's characters as typed
  bool text = false;
  bool empty() const { return bytes.empty(); }
  bool operator==(const FindPattern&) const = default;
};

// The last search, for "n".
struct SearchState {
  FindPattern pattern;  // empty before the first search
};

// An answer to "Find: " (code page 437 bytes as typed): a text in double
// quotes (the closing quote may be left out), or hex bytes separated by
// blanks, "??" for any byte.  False with the reason for anything else.
bool parseFindPattern(const std::string& answer, FindPattern& pattern, std::string& reason);

struct FindResult {
  int32_t address = -1;  // first byte of the match, -1 for none
  bool wrapped = false;  // found after going round to startAddress
};

// The first match from `from` to the end of the program (a match lies
// wholly inside it), else the first from startAddress up to `from` - 1.
FindResult findPattern(const Workspace& ws, const FindPattern& pattern, int32_t from);

// Key "/": asks "Find: " and searches from the byte after the page's top.
void findCommand(Workspace& ws, BrowserState& state);

// Key "n": the last search again, from the byte after the page's top.
void findNext(Workspace& ws, BrowserState& state);

}  // namespace morva
