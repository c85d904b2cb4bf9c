#include "browse/line_editor.h"

#include "browse/prompt.h"
#include "text/cp437.h"

namespace morva {

namespace {

struct Edit {
  std::u32string text;
  size_t cursor = 0;  // index of the character under the cursor
  size_t view = 0;    // index of the first character shown
};

// Shows the prompt and the part of the answer around the cursor; the last
// column stays free so that nothing wraps to the next row.
void show(Console& con, const std::string& prompt, Edit& e) {
  const size_t width = static_cast<size_t>(kColumns - 1) - prompt.size();
  if (e.cursor < e.view) e.view = e.cursor;
  if (e.cursor > e.view + width) e.view = e.cursor - width;
  con.locate(kPromptRow, 1);
  con.setColor(kColourText);
  std::string row = prompt;
  for (size_t i = e.view; i < e.text.size() && i < e.view + width; ++i) {
    row += cp437Glyph(e.text[i]);
  }
  row.resize(kColumns - 1, ' ');
  con.write(row);
  con.locate(kPromptRow, static_cast<int>(prompt.size() + (e.cursor - e.view)) + 1);
}

}  // namespace

std::string trimBlanks(const std::string& text) {
  const size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return std::string();
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

bool editAnswer(Workspace& ws, const std::string& prompt, std::string& answer) {
  Console& con = ws.console;
  Edit e;
  if (!decodeUtf8(answer, e.text)) e.text.clear();
  e.cursor = e.text.size();
  for (;;) {
    show(con, prompt, e);
    const std::string key = con.waitKey();
    char32_t ch = 0;
    if (key == kKeyEnter || key == "\n") {
      answer.clear();
      for (char32_t c : e.text) appendUtf8(answer, c);
      return true;
    }
    if (key == kKeyEsc) return false;
    if (key == kKeyLeft) {
      if (e.cursor > 0) --e.cursor;
    } else if (key == kKeyRight) {
      if (e.cursor < e.text.size()) ++e.cursor;
    } else if (key == kKeyHome) {
      e.cursor = 0;
    } else if (key == kKeyEnd) {
      e.cursor = e.text.size();
    } else if (isBackspaceKey(key)) {
      if (e.cursor > 0) e.text.erase(--e.cursor, 1);
    } else if (key == kKeyDelete) {
      if (e.cursor < e.text.size()) e.text.erase(e.cursor, 1);
    } else if (typedCharacter(key, ch) && e.text.size() < kMaxAnswerLength) {
      e.text.insert(e.cursor++, 1, ch);
    }
  }
}

}  // namespace morva
