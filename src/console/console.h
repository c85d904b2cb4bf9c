// The 80x50 text screen of MORVA as an in-memory model.
//
// Console keeps two pages of cells (a code page 437 glyph and a CGA colour
// each), the cursor, the page being drawn and the page on screen.  Every
// screen operation works on that model only; a Backend shows the page on
// screen to the user and delivers keys.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "console/colours.h"

namespace morva {

constexpr int kRows = 50;
constexpr int kColumns = 80;

struct Cell {
  uint8_t glyph = ' ';  // code page 437
  uint8_t colour = kColourText;  // CGA foreground 0 to 15; background is always black
  bool operator==(const Cell&) const = default;
};

using Page = std::array<Cell, kRows * kColumns>;

inline Cell& cellAt(Page& page, int row, int column) {
  return page[(row - 1) * kColumns + (column - 1)];
}
inline const Cell& cellAt(const Page& page, int row, int column) {
  return page[(row - 1) * kColumns + (column - 1)];
}

// A line typed at a prompt: the characters as typed (UTF-8) and as the
// screen shows them (code page 437, "?" for a character it lacks), one
// byte per character.
struct TypedLine {
  std::string text;
  std::string shown;
};

// Longest answer typing makes, in characters (a longer answer given to
// edit is kept whole).
constexpr size_t kMaxAnswerLength = 255;

// What the console needs of a terminal.
class Backend {
 public:
  virtual ~Backend() = default;
  // The screen mode is set up (80x50 text); called once, before any present.
  virtual void enterScreenMode() = 0;
  // Shows the page; the cursor stands at row, column (1-based).
  virtual void present(const Page& page, int cursorRow, int cursorColumn) = 0;
  // Waits up to timeoutMs for a key (0: do not wait, negative: no limit).
  // Returns "" when none came, one character, or NUL + scan-code letter.
  virtual std::string readKey(int timeoutMs) = 0;
  // Milliseconds of a monotonic clock.
  virtual int64_t nowMs() = 0;
  // Text written before the screen mode was set (banner and usage of "-?").
  virtual void writePlain(const std::string& text) = 0;
  // Ends the run: restore the terminal, show the message, exit with status.
  [[noreturn]] virtual void stop(const std::string& message, int status) = 0;

  // From the first trace on: Ctrl-C is read as a key and delivered as Esc
  // (it stops the tracer, and in the listing asks before unsaved work is
  // left), where the terminal would turn it into SIGINT.  A SIGINT sent by
  // another process still ends the run.
  virtual void readCtrlCAsEsc() {}

  // Set while the listing runs: true when the user's work is not saved.
  // Esc where a backend would end the run by itself (the too-small-terminal
  // notice) then asks kUnsavedWorkQuestion first.
  std::function<bool()> unsavedWork;
};

// What Esc asks before it leaves unsaved work.
constexpr const char* kUnsavedWorkQuestion = "Unsaved changes: Esc again leaves, any other key stays";

// A number as MORVA writes it: a blank (or "-"), the digits, a blank.
std::string numberText(int64_t n);

class Console {
 public:
  void attach(Backend* backend) { backend_ = backend; }
  Backend* backend() const { return backend_; }

  // 80x50 text, page 0 drawn and shown, screen cleared.
  void setMode();
  bool modeSet() const { return modeSet_; }

  void clearScreen();
  void locate(int row, int column) {
    row_ = row < 1 ? 1 : (row > kRows ? kRows : row);
    locateColumn(column);
  }
  void locateColumn(int column) {  // keeps the row
    column_ = column < 1 ? 1 : (column > kColumns ? kColumns : column);
  }
  void setColor(int colour) { colour_ = static_cast<uint8_t>(colour & 15); }
  int colour() const { return colour_; }

  void write(std::string_view text);
  // Writes glyphs that carry a colour each, as write writes a text; the
  // current colour stays as it was.
  void writeCells(std::span<const Cell> cells);
  void writeLine(std::string_view text = {});
  void writeNumber(int64_t n);  // as numberText writes it
  void tabTo(int column);
  int cursorRow() const { return row_; }
  int cursorColumn() const { return column_; }

  // Never waits and shows no frame: "" or the next key.  Work that polls
  // between steps shows its progress with frameDue and flush.
  std::string pollKey();
  // Waits (without using the processor) until a key arrives and returns it.
  std::string waitKey();
  // Prompt, then a line typed with echo and backspace, ended by Enter.
  // Returns it without leading and trailing blanks, as the screen shows it.
  // Esc gives "".
  std::string readLine(const std::string& prompt) { return readTypedLine(prompt).shown; }
  // The same line both as typed and as shown: file names keep the text.
  TypedLine readTypedLine(const std::string& prompt);
  // Returns after the seconds or at the first key (0: only a key); the key
  // stays waiting for the next pollKey.
  void sleepOrKey(int seconds);

  void setPages(int drawn, int shown);
  int drawnPage() const { return drawn_; }
  int shownPage() const { return shown_; }
  const Page& page(int index) const { return pages_[index & 1]; }

  // Shows the page on screen now if it changed since the last frame.
  void flush();
  // True when a frame shown now would keep to the frame rate: work that
  // redraws a lot without waiting can draw its progress just for the frames.
  bool frameDue() const;

  [[noreturn]] void stop(const std::string& message, int status);

  // For tests and diagnostics: the 80 glyphs of a row as bytes.
  std::string rowText(int pageIndex, int row) const;
  // A row of a page without its trailing blanks.
  std::string trimmedRow(int pageIndex, int row) const;
  // The whole page, rows joined by '\n', trailing blanks removed.
  std::string pageText(int pageIndex) const;

 private:
  void newLine();
  void present();
  void touched() {
    if (drawn_ == shown_) dirty_ = true;
  }

  Backend* backend_ = nullptr;
  std::array<Page, 2> pages_{};
  int drawn_ = 0;
  int shown_ = 0;
  int row_ = 1;
  int column_ = 1;
  uint8_t colour_ = kColourText;
  bool modeSet_ = false;
  bool dirty_ = false;
  int64_t lastPresentMs_ = 0;
  std::deque<std::string> waiting_;  // keys left waiting by sleepOrKey
};

}  // namespace morva
