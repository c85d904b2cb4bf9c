#include "browse/search.h"

#include <array>
#include <cctype>

#include "browse/browser_state.h"
#include "browse/follow.h"
#include "browse/line_editor.h"
#include "browse/prompt.h"
#include "text/cp437.h"
#include "render/page.h"

namespace morva {

namespace {

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  const int lower = std::tolower(static_cast<unsigned char>(c));
  return lower >= 'a' && lower <= 'f' ? lower - 'a' + 10 : -1;
}

// The forms of a text: a byte as the character it stands for (a letter as
// its lower case), or -1 when it stands for none in that form.
enum TextForm { kAsTyped, kPetscii, kScreenCode, kTextForms };
using CharacterOf = std::array<int16_t, 256>;

constexpr bool isUpper(int b) { return b >= 'A' && b <= 'Z'; }

constexpr CharacterOf characterTable(TextForm form) {
  CharacterOf table{};
  for (int b = 0; b < 256; ++b) {
    int16_t c = -1;
    switch (form) {
      case kAsTyped:  // any byte as itself
        c = static_cast<int16_t>(isUpper(b) ? b + 32 : b);
        break;
      case kPetscii:  // digits and signs as in ASCII; letters at $41-$5A, shifted at $C1-$DA
        if ((b >= 0x20 && b <= 0x40) || b == '[' || b == ']') c = static_cast<int16_t>(b);
        if (isUpper(b)) c = static_cast<int16_t>(b + 32);
        if (b >= 0xC1 && b <= 0xDA) c = static_cast<int16_t>(b - 0xC1 + 'a');
        break;
      case kScreenCode:  // @ A-Z [ ] at $00-$1D, signs and digits at $20-$3F, shifted letters at $41-$5A
        if (b >= 0x20 && b <= 0x3F) c = static_cast<int16_t>(b);
        if (b == 0x00) c = '@';
        if (b >= 0x01 && b <= 0x1A) c = static_cast<int16_t>(b - 1 + 'a');
        if (b == 0x1B) c = '[';
        if (b == 0x1D) c = ']';
        if (isUpper(b)) c = static_cast<int16_t>(b + 32);
        break;
      case kTextForms:
        break;
    }
    table[static_cast<size_t>(b)] = c;
  }
  return table;
}

constexpr std::array<CharacterOf, kTextForms> kCharacterOf = {
    characterTable(kAsTyped), characterTable(kPetscii), characterTable(kScreenCode)};

bool matchesAt(const Workspace& ws, const FindPattern& pattern, int32_t at) {
  const std::vector<int>& want = pattern.bytes;
  if (!pattern.text) {
    for (size_t k = 0; k < want.size(); ++k) {
      if (want[k] != kAnyByte && readByte(ws, at + static_cast<int32_t>(k)) != want[k]) return false;
    }
    return true;
  }
  // The whole text in one form; a typed character is its lower case.
  for (const CharacterOf& characterOf : kCharacterOf) {
    size_t k = 0;
    while (k < want.size() && characterOf[readByte(ws, at + static_cast<int32_t>(k))] ==
                                  kCharacterOf[kAsTyped][static_cast<size_t>(want[k])]) {
      ++k;
    }
    if (k == want.size()) return true;
  }
  return false;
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
    state.page = drawPage(ws, state.topAddress);
    showMessage(ws, "Wrapped to the start");
  }
}

}  // namespace

bool parseFindPattern(const std::string& answer, FindPattern& pattern, std::string& reason) {
  pattern = FindPattern{};
  const std::string text = trimBlanks(answer);
  if (!text.empty() && text[0] == '"') {
    const size_t end = text.size() > 1 && text.back() == '"' ? text.size() - 1 : text.size();
    for (size_t i = 1; i < end; ++i) pattern.bytes.push_back(static_cast<unsigned char>(text[i]));
    pattern.text = true;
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
      pattern.bytes.push_back(kAnyByte);
    } else if (word.size() == 2 && hexValue(word[0]) >= 0 && hexValue(word[1]) >= 0) {
      pattern.bytes.push_back(16 * hexValue(word[0]) + hexValue(word[1]));
    } else {
      pattern = FindPattern{};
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
  const int64_t lastStart = int64_t{ws.program.endAddress} - static_cast<int64_t>(pattern.bytes.size()) + 1;
  const int64_t begin = from < ws.program.startAddress ? ws.program.startAddress : from;
  result.address = scan(ws, pattern, begin, lastStart);
  if (result.address < 0) {
    const int64_t wrapLast = from - 1 < lastStart ? from - 1 : lastStart;
    result.address = scan(ws, pattern, ws.program.startAddress, wrapLast);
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
