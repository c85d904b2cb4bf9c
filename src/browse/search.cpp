#include "browse/search.h"

#include <cctype>

#include "browse/browser.h"
#include "browse/follow.h"
#include "browse/line_editor.h"
#include "browse/prompt.h"
#include "console/cp437.h"
#include "render/page.h"

namespace morva {

namespace {

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  const int lower = std::tolower(static_cast<unsigned char>(c));
  return lower >= 'a' && lower <= 'f' ? lower - 'a' + 10 : -1;
}

bool matchesAt(const Workspace& ws, const FindPattern& pattern, int32_t at) {
  for (size_t k = 0; k < pattern.size(); ++k) {
    const int want = pattern[k];
    if (want != kAnyByte && readByte(ws, at + static_cast<int32_t>(k)) != want) return false;
  }
  return true;
}

// The first match starting from `from` to `last` (both inclusive), or -1.
int32_t scan(const Workspace& ws, const FindPattern& pattern, int64_t from, int64_t last) {
  for (int64_t a = from; a <= last; ++a) {
    if (matchesAt(ws, pattern, static_cast<int32_t>(a))) return static_cast<int32_t>(a);
  }
  return -1;
}

// Searches from the byte after the top and moves there, with the message.
void searchFromTop(Workspace& ws, BrowserState& state) {
  const FindResult found = findPattern(ws, state.search.pattern, state.topAddress + 1);
  if (found.address < 0) {
    showMessage(ws, "Not found");
    return;
  }
  jumpTo(state, found.address);
  if (found.wrapped) {
    // The message goes under the page it belongs to.
    drawPage(ws, state.topAddress, state.lineMap);
    showMessage(ws, "Wrapped to the start");
  }
}

}  // namespace

bool parseFindPattern(const std::string& answer, FindPattern& pattern, std::string& reason) {
  pattern.clear();
  const std::string text = trimBlanks(answer);
  if (!text.empty() && text[0] == '"') {
    const size_t end = text.size() > 1 && text.back() == '"' ? text.size() - 1 : text.size();
    for (size_t i = 1; i < end; ++i) pattern.push_back(static_cast<unsigned char>(text[i]));
    if (pattern.empty()) reason = "Nothing to find between the quotes";
    return !pattern.empty();
  }
  size_t i = 0;
  while (i < text.size()) {
    if (text[i] == ' ') {
      ++i;
      continue;
    }
    const size_t end = text.find(' ', i);
    const std::string word = text.substr(i, end == std::string::npos ? std::string::npos : end - i);
    i = end == std::string::npos ? text.size() : end;
    if (word == "??") {
      pattern.push_back(kAnyByte);
    } else if (word.size() == 2 && hexValue(word[0]) >= 0 && hexValue(word[1]) >= 0) {
      pattern.push_back(16 * hexValue(word[0]) + hexValue(word[1]));
    } else {
      pattern.clear();
      reason = "Find a text in quotes (\"READY.\") or hex bytes (A9 00 ?? D0), not " + word;
      return false;
    }
  }
  if (pattern.empty()) reason = "Nothing to find";
  return !pattern.empty();
}

FindResult findPattern(const Workspace& ws, const FindPattern& pattern, int32_t from) {
  FindResult result;
  if (pattern.empty()) return result;
  const int64_t lastStart = int64_t{ws.endAddress} - static_cast<int64_t>(pattern.size()) + 1;
  const int64_t begin = from < ws.startAddress ? ws.startAddress : from;
  result.address = scan(ws, pattern, begin, lastStart);
  if (result.address < 0) {
    const int64_t wrapLast = from - 1 < lastStart ? from - 1 : lastStart;
    result.address = scan(ws, pattern, ws.startAddress, wrapLast);
    result.wrapped = result.address >= 0;
  }
  return result;
}

void findCommand(Workspace& ws, BrowserState& state) {
  std::string answer;
  if (!editAnswer(ws, "Find: ", answer)) return;
  // The answer as the bytes typed: the screen's code page, not UTF-8.
  const std::string typed = utf8ToCp437(answer);
  if (trimBlanks(typed).empty()) return;
  FindPattern pattern;
  std::string reason;
  if (!parseFindPattern(typed, pattern, reason)) {
    showMessage(ws, reason);
    return;
  }
  state.search.pattern = pattern;
  searchFromTop(ws, state);
}

void findNext(Workspace& ws, BrowserState& state) {
  if (state.search.pattern.empty()) {
    showMessage(ws, "Nothing to find yet: \"/\" starts a search");
    return;
  }
  searchFromTop(ws, state);
}

}  // namespace morva
