#include "console/console.h"

#include <algorithm>
#include <cstdlib>

#include "text/cp437.h"
#include "console/keys.h"

namespace morva {

namespace {
constexpr int64_t kFrameIntervalMs = 16;  // at most ~60 frames a second while running
constexpr size_t kMaxLineLength = 255;
}  // namespace

void Console::setMode() {
  if (!modeSet_ && backend_) backend_->enterScreenMode();
  modeSet_ = true;
  drawn_ = 0;
  shown_ = 0;
  colour_ = kColourText;
  pages_[0].fill(Cell{});
  pages_[1].fill(Cell{});
  row_ = 1;
  column_ = 1;
  dirty_ = true;
}

void Console::clearScreen() {
  pages_[drawn_].fill(Cell{' ', 7});
  row_ = 1;
  column_ = 1;
  touched();
}

void Console::newLine() {
  column_ = 1;
  if (row_ < kRows) {
    ++row_;
    return;
  }
  Page& p = pages_[drawn_];
  for (int i = 0; i < (kRows - 1) * kColumns; ++i) p[i] = p[i + kColumns];
  for (int i = (kRows - 1) * kColumns; i < kRows * kColumns; ++i) p[i] = Cell{};
  touched();
}

void Console::write(std::string_view text) {
  if (text.empty()) return;
  // A text that does not fit into the rest of the row moves to the next row
  // whole, unless the cursor already stands on column 1.
  if (column_ != 1 && column_ + static_cast<int>(text.size()) - 1 > kColumns) {
    if (!modeSet_ && backend_) backend_->writePlain("\n");
    newLine();
  }
  // Before the screen mode is set, the text also goes to standard output,
  // after the line break that moved it.
  if (!modeSet_ && backend_) backend_->writePlain(std::string(text));
  // The glyphs go in row by row: the part that fits into the rest of the
  // row, then a line break when it filled the row.
  Page& page = pages_[drawn_];
  size_t done = 0;
  while (done < text.size()) {
    const size_t room = static_cast<size_t>(kColumns - column_ + 1);
    const size_t n = std::min(room, text.size() - done);
    // Locals: the cells are bytes, and a store to them could change any member.
    Cell* cell = &cellAt(page, row_, column_);
    const char* glyphs = text.data() + done;
    const uint8_t colour = colour_;
    for (size_t i = 0; i < n; ++i) cell[i] = Cell{static_cast<uint8_t>(glyphs[i]), colour};
    done += n;
    column_ += static_cast<int>(n);
    if (column_ > kColumns) newLine();
  }
  touched();
}

void Console::writeCells(std::span<const Cell> cells) {
  if (cells.empty()) return;
  if (column_ != 1 && column_ + static_cast<int>(cells.size()) - 1 > kColumns) {
    if (!modeSet_ && backend_) backend_->writePlain("\n");
    newLine();
  }
  if (!modeSet_ && backend_) {
    std::string glyphs;
    for (const Cell& cell : cells) glyphs += static_cast<char>(cell.glyph);
    backend_->writePlain(glyphs);
  }
  size_t done = 0;
  while (done < cells.size()) {
    const size_t room = static_cast<size_t>(kColumns - column_ + 1);
    const size_t n = std::min(room, cells.size() - done);
    std::copy_n(cells.data() + done, n, &cellAt(pages_[drawn_], row_, column_));
    done += n;
    column_ += static_cast<int>(n);
    if (column_ > kColumns) newLine();
  }
  touched();
}

void Console::writeLine(std::string_view text) {
  write(text);
  if (!modeSet_ && backend_) backend_->writePlain("\n");
  newLine();
}

std::string numberText(int64_t n) {
  std::string text = n < 0 ? "-" : " ";
  const uint64_t magnitude = n < 0 ? static_cast<uint64_t>(-(n + 1)) + 1 : static_cast<uint64_t>(n);
  text += std::to_string(magnitude);
  text += ' ';
  return text;
}

void Console::writeNumber(int64_t n) { write(numberText(n)); }

void Console::tabTo(int column) {
  if (column < 1) column = 1;
  if (column > kColumns) column = kColumns;
  if (column_ > column) newLine();
  column_ = column;
}

void Console::present() {
  if (!backend_ || !modeSet_) return;
  backend_->present(pages_[shown_], row_, column_);
  dirty_ = false;
  lastPresentMs_ = backend_->nowMs();
}

void Console::flush() {
  if (dirty_) present();
}

bool Console::frameDue() const {
  return backend_ && modeSet_ && backend_->nowMs() - lastPresentMs_ >= kFrameIntervalMs;
}

std::string Console::pollKey() {
  if (!waiting_.empty()) {
    std::string key = waiting_.front();
    waiting_.pop_front();
    return key;
  }
  if (!backend_) return std::string();
  return backend_->readKey(0);
}

std::string Console::waitKey() {
  if (!waiting_.empty()) {
    std::string key = waiting_.front();
    waiting_.pop_front();
    return key;
  }
  if (!backend_) return kKeyEsc;  // nobody can type: behave as if Esc was pressed
  flush();
  for (;;) {
    std::string key = backend_->readKey(-1);
    if (!key.empty()) return key;
    flush();  // woken without a key (a resize, say): show the page again
  }
}

TypedLine Console::readTypedLine(const std::string& prompt) {
  write(prompt);
  std::string text;  // the typed characters, each one valid UTF-8
  size_t characters = 0;
  for (;;) {
    const std::string key = waitKey();
    if (key == kKeyEnter || key == "\n") break;
    if (key == kKeyEsc) {
      text.clear();
      break;
    }
    if (isBackspaceKey(key)) {
      if (characters == 0) continue;
      --characters;
      // The last character's UTF-8: continuation bytes, then its first byte.
      while (isUtf8Continuation(text.back())) text.pop_back();
      text.pop_back();
      if (column_ > 1) {
        --column_;
      } else if (row_ > 1) {
        --row_;
        column_ = kColumns;
      }
      cellAt(pages_[drawn_], row_, column_) = Cell{' ', colour_};
      touched();
      continue;
    }
    char32_t ch = 0;
    if (!typedCharacter(key, ch)) continue;  // extended keys do not edit
    if (characters >= kMaxLineLength) continue;
    text += key;
    ++characters;
    write(std::string(1, cp437Glyph(ch)));
  }
  writeLine();
  const size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return TypedLine{};
  const std::string typed = text.substr(first, text.find_last_not_of(' ') - first + 1);
  return TypedLine{typed, utf8ToCp437(typed)};
}

void Console::sleepOrKey(int seconds) {
  if (!waiting_.empty() || !backend_) return;
  flush();
  if (seconds <= 0) {
    waiting_.push_back(waitKey());
    return;
  }
  const int64_t deadline = backend_->nowMs() + int64_t{seconds} * 1000;
  for (;;) {
    const int64_t left = deadline - backend_->nowMs();
    if (left <= 0) return;
    std::string key = backend_->readKey(static_cast<int>(left));
    if (!key.empty()) {
      waiting_.push_back(key);
      return;
    }
  }
}

void Console::setPages(int drawn, int shown) {
  drawn_ = drawn & 1;
  if ((shown & 1) != shown_) dirty_ = true;
  shown_ = shown & 1;
}

void Console::stop(const std::string& message, int status) {
  if (backend_) {
    flush();
    backend_->stop(message, status);
  }
  std::exit(status);
}

std::string Console::rowText(int pageIndex, int row) const {
  std::string text(kColumns, ' ');
  for (int c = 1; c <= kColumns; ++c) text[c - 1] = static_cast<char>(cellAt(pages_[pageIndex & 1], row, c).glyph);
  return text;
}

std::string Console::trimmedRow(int pageIndex, int row) const {
  std::string line = rowText(pageIndex, row);
  line.erase(line.find_last_not_of(' ') + 1);
  return line;
}

std::string Console::pageText(int pageIndex) const {
  std::string out;
  for (int r = 1; r <= kRows; ++r) {
    out += trimmedRow(pageIndex, r);
    if (r < kRows) out += '\n';
  }
  return out;
}

}  // namespace morva
