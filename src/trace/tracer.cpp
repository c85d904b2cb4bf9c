#include "trace/tracer.h"

#include <array>
#include <cstring>
#include <string>
#include <utility>

#include "trace/instructions.h"
#include "trace/reports.h"
#include "trace/spawn_queue.h"

namespace morva {

namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";

void putHex2(char* out, int32_t value) {
  const unsigned v = static_cast<unsigned>(value) & 0xFF;
  out[0] = kHexDigits[v >> 4];
  out[1] = kHexDigits[v & 15];
}

void putHex4(char* out, int32_t value) {
  const unsigned v = static_cast<unsigned>(value) & 0xFFFF;
  out[0] = kHexDigits[(v >> 12) & 15];
  out[1] = kHexDigits[(v >> 8) & 15];
  out[2] = kHexDigits[(v >> 4) & 15];
  out[3] = kHexDigits[v & 15];
}

void appendHex2(std::string& out, int32_t value) {
  char digits[2];
  putHex2(digits, value);
  out.append(digits, 2);
}

void appendHex4(std::string& out, int32_t value) {
  char digits[4];
  putHex4(digits, value);
  out.append(digits, 4);
}

void markCode(Workspace& ws, int32_t from, int32_t length) {
  for (int32_t k = 0; k < length; ++k) setClass(ws, from + k, kClassAsm);
}

static_assert(sizeof(Cell) == 2, "cells are compared as bytes");

// One row of the status block, kept as text and as the cells it puts on
// screen.  The block is drawn for every instruction, and from one step to
// the next nearly all of it stays as it was, so painting a row writes only
// the cells that differ from the screen.  When the caller vouches that
// nothing but the status block has drawn since the last step, the cells
// changed by putHex are all that can differ; otherwise the row is compared
// with the screen.  Either way the screen and the cursor end up exactly as
// writeLine(text) leaves them.
class StatusRow {
 public:
  explicit StatusRow(std::string text) : text_(std::move(text)) { rebuild(7); }

  const std::string& text() const { return text_; }

  // Puts hex digits into the text at a fixed position.
  void putHex(size_t at, int32_t value, int digits) {
    char hex[4];
    if (digits == 2) {
      putHex2(hex, value);
    } else {
      putHex4(hex, value);
    }
    for (size_t k = 0; k < static_cast<size_t>(digits); ++k) {
      if (text_[at + k] == hex[k]) continue;
      text_[at + k] = hex[k];
      cells_[at + k].glyph = static_cast<uint8_t>(hex[k]);
      if (at + k < changedFrom_) changedFrom_ = at + k;
      if (at + k + 1 > changedTo_) changedTo_ = at + k + 1;
    }
  }

  // Writes the row at the cursor, comparing it with the screen.  Returns
  // false when it had to take the plain way (a row that wraps or scrolls).
  bool paint(Console& con, std::string& scratch) {
    const int row = con.cursorRow();
    const size_t n = text_.size();
    forgetChanges();
    if (!con.modeSet() || con.cursorColumn() != 1 || row >= kRows || n >= static_cast<size_t>(kColumns)) {
      con.writeLine(text_);
      return false;
    }
    if (con.color() != colour_) rebuild(static_cast<uint8_t>(con.color()));
    const Cell* screen = &cellAt(con.page(con.drawnPage()), row, 1);
    if (std::memcmp(screen, cells_.data(), n * sizeof(Cell)) != 0) {
      size_t first = 0;
      while (screen[first] == cells_[first]) ++first;
      size_t last = n;
      while (screen[last - 1] == cells_[last - 1]) --last;
      writeCells(con, scratch, row, first, last);
    }
    con.locate(row + 1, 1);
    return true;
  }

  // For a row that the screen shows as of its last paint, on the given row:
  // writes the characters changed since then.  Leaves the cursor wherever
  // the write left it.
  void writeChanges(Console& con, std::string& scratch, int row) {
    if (changedFrom_ < changedTo_) writeCells(con, scratch, row, changedFrom_, changedTo_);
    forgetChanges();
  }

 private:
  static constexpr size_t kNothingChanged = static_cast<size_t>(kColumns);

  void writeCells(Console& con, std::string& scratch, int row, size_t from, size_t to) {
    scratch.assign(text_, from, to - from);
    con.locate(row, static_cast<int>(from) + 1);
    con.write(scratch);
  }

  void forgetChanges() {
    changedFrom_ = kNothingChanged;
    changedTo_ = 0;
  }

  void rebuild(uint8_t colour) {
    colour_ = colour;
    for (size_t k = 0; k < text_.size() && k < cells_.size(); ++k) {
      cells_[k] = Cell{static_cast<uint8_t>(text_[k]), colour};
    }
  }

  std::string text_;
  std::array<Cell, kColumns> cells_{};
  uint8_t colour_ = 7;
  size_t changedFrom_ = kNothingChanged;  // characters changed since the last paint
  size_t changedTo_ = 0;
};

// The rows of the status block, made once per run; every step only puts
// new digits into them, so drawing allocates nothing.
struct StatusTexts {
  static constexpr size_t kBytesDigits = 19;    // after "Bytes discovered: $"
  static constexpr size_t kSpawnsDigits = 19;   // after "Spawns remaining: $"
  static constexpr size_t kCounterDigits = 21;  // after "...$  "

  StatusRow bytes;
  StatusRow spawns{"Spawns remaining: $0000"};
  StatusRow counters[4] = {StatusRow("Indeterminants:   $  00"), StatusRow("External jumps:   $  00"),
                           StatusRow("BRKs encountered: $  00"), StatusRow("Lost trails:      $  00")};
  StatusRow tenBlanks{std::string(10, ' ')};
  StatusRow fortyBlanks{std::string(40, ' ')};
  std::string waiting = "0000 ";
  std::string instruction;
  std::string scratch;
  // Nothing but the status block has drawn since the last step, its layout
  // is the same, and every row of it was drawn without wrapping or
  // scrolling: each row stands on the screen where it was painted.
  bool screenUnchanged = false;
  bool allQuick = true;  // of the drawing in progress

  void paint(Console& con, StatusRow& row) { allQuick = row.paint(con, scratch) && allQuick; }

  explicit StatusTexts(const Workspace& ws) : bytes(bytesText(ws)) {
    instruction.reserve(32);
    scratch.reserve(kColumns);
  }

  // "Bytes discovered: $0000" and " (" + the difference of the two
  // addresses + " max)", one less than the number of bytes of the program.
  static std::string bytesText(const Workspace& ws) {
    std::string text = "Bytes discovered: $0000 (";
    appendHex4(text, ws.endAddress - ws.startAddress);
    text += " max)";
    return text;
  }
};

void putCounters(StatusTexts& texts, const TraceCounters& counters, int32_t spawns) {
  texts.bytes.putHex(StatusTexts::kBytesDigits, counters.bytesDiscovered, 4);
  texts.spawns.putHex(StatusTexts::kSpawnsDigits, spawns, 4);
  const int32_t values[4] = {counters.indeterminants, counters.externalJumps, counters.brksEncountered,
                             counters.lostTrails};
  for (int k = 0; k < 4; ++k) texts.counters[k].putHex(StatusTexts::kCounterDigits, values[k], 2);
}

void paintCounters(Console& con, StatusTexts& texts) {
  for (StatusRow& row : texts.counters) texts.paint(con, row);
}

void drawInstruction(Workspace& ws, StatusTexts& texts, int32_t pc) {
  const int op = readByte(ws, pc);
  std::string& line = texts.instruction;
  line.clear();
  appendHex4(line, pc);
  line += ": ";
  line += mnemonicOf(op);
  line += ' ';
  switch (instructionLength(op)) {
    case 2:
      appendHex2(line, readByte(ws, pc + 1));
      break;
    case 3:
      appendHex4(line, readWord(ws, pc + 1));
      break;
    default:
      break;
  }
  line += texts.tenBlanks.text();
  ws.console.writeLine(line);
}

// The block at the start of every trail step, with the counters as they
// stand before the step.
void drawStatus(Workspace& ws, StatusTexts& texts, int statusRow, const TraceCounters& counters,
                int32_t pc) {
  Console& con = ws.console;
  const int32_t spawns = waitingSpawns(ws);
  putCounters(texts, counters, spawns);
  const bool quick = texts.screenUnchanged;
  texts.allQuick = true;
  if (quick) {
    // Rows 1 to 7 of the block stand as the last step drew them.
    int row = statusRow;
    texts.bytes.writeChanges(con, texts.scratch, row++);
    texts.spawns.writeChanges(con, texts.scratch, row++);
    texts.tenBlanks.writeChanges(con, texts.scratch, row++);
    for (StatusRow& counterRow : texts.counters) counterRow.writeChanges(con, texts.scratch, row++);
    con.locate(row, 1);
  } else {
    con.locate(statusRow, 1);
    texts.paint(con, texts.bytes);
    texts.paint(con, texts.spawns);
    if (ws.verbosity >= 2) {
      for (int32_t k = 0; k < spawns; ++k) {
        putHex4(&texts.waiting[0], waitingAddressAt(ws, k));
        con.write(texts.waiting);
      }
    }
    texts.paint(con, texts.tenBlanks);
    paintCounters(con, texts);
  }
  if (ws.verbosity >= 1) {
    if (ws.verbosity >= 3) showClassRanges(ws);
    if (ws.verbosity >= 4) con.sleepOrKey(0);  // the key is read by the step's Esc test
    drawInstruction(ws, texts, pc);
  }
  if (quick) {
    con.locate(con.cursorRow() + 1, 1);  // the forty blanks are there already
  } else {
    texts.paint(con, texts.fortyBlanks);
  }
  // The waiting addresses change the layout, and the class runs and the
  // pause belong to other code; at verbosity 0 and 1 only the notes draw
  // between two steps, and they touch only the instruction line.
  texts.screenUnchanged = texts.allQuick && ws.verbosity <= 1;
}

void drawSummary(Workspace& ws, StatusTexts& texts, int statusRow, const TraceCounters& counters) {
  Console& con = ws.console;
  texts.screenUnchanged = false;
  putCounters(texts, counters, 0);
  con.locate(statusRow, 1);
  texts.paint(con, texts.bytes);
  texts.paint(con, texts.spawns);
  con.writeLine();
  paintCounters(con, texts);
  if (ws.verbosity >= 1) showClassRanges(ws);
  texts.paint(con, texts.fortyBlanks);
  con.writeLine("Press any key...");
  con.waitKey();
}

}  // namespace

StepOutcome traceStep(Workspace& ws, TraceCounters& counters, int32_t& pc) {
  if (pc < ws.startAddress || pc > ws.endAddress) {
    ++counters.externalJumps;
    return StepOutcome::kOutsideRange;
  }
  if (readClass(ws, pc) == kClassAsm) return StepOutcome::kAlreadyVisited;

  const int op = readByte(ws, pc);
  const int32_t length = instructionLength(op);
  counters.bytesDiscovered += length;
  const std::string_view mode = modeOf(op);
  const std::string_view mnemonic = mnemonicOf(op);

  if (mode == "rel") {
    // The processor wraps a branch past either end of the address space.
    const int32_t target = wrapAddress(pc + 2 + signedByte(readByte(ws, pc + 1)));
    pushSpawn(ws, target, "L");
    markCode(ws, pc, 2);
    pc += 2;
    return StepOutcome::kContinued;
  }
  if (mnemonic.substr(0, 2) == "rt") {
    markCode(ws, pc, 1);
    return StepOutcome::kEnded;
  }
  if (mnemonic == "jmp") {
    if (mode.substr(0, 2) == "ai") {
      ++counters.indeterminants;  // JMP (pointer): the target is not known here
    } else {
      pushSpawn(ws, readWord(ws, pc + 1), "S");
    }
    markCode(ws, pc, 3);
    return StepOutcome::kEnded;
  }
  if (mnemonic == "jsr") {
    pushSpawn(ws, readWord(ws, pc + 1), "S");
    markCode(ws, pc, 3);
    pc += 3;
    return StepOutcome::kContinued;
  }
  if (mnemonic == "brk") {
    ++counters.brksEncountered;
    markCode(ws, pc, 1);
    return StepOutcome::kEnded;
  }
  if (mnemonic == "xxx") {
    ++counters.lostTrails;
    counters.bytesDiscovered -= length;  // an undocumented opcode is not counted as code
    return StepOutcome::kEnded;
  }
  markCode(ws, pc, length);
  pc += length;
  return StepOutcome::kContinued;
}

TraceCounters runTracer(Workspace& ws) {
  Console& con = ws.console;
  con.writeLine();
  con.writeLine();
  const int statusRow = con.cursorRow();
  TraceCounters counters;
  StatusTexts texts(ws);

  while (waitingSpawns(ws) > 0) {
    int32_t pc = popSpawn(ws);
    bool trailEnded = false;
    while (!trailEnded) {
      drawStatus(ws, texts, statusRow, counters, pc);
      const StepOutcome outcome = traceStep(ws, counters, pc);
      trailEnded = outcome != StepOutcome::kContinued;
      if (ws.verbosity >= 1) {
        // The note overwrites the instruction line just drawn.
        if (outcome == StepOutcome::kOutsideRange) {
          con.locate(con.cursorRow() - 2, 7);
          con.writeLine("Outside range.         ");
        } else if (outcome == StepOutcome::kAlreadyVisited) {
          con.locate(con.cursorRow() - 2, 7);
          con.writeLine("Already visited.       ");
        }
      }
      if (con.pollKey() == kKeyEsc) {
        con.writeLine("STOP");
        stopProgram(ws, "STOP", kExitTraceStopped);
      }
    }
  }
  // Make sure nothing is left over, such as a stray odd byte.
  ws.spawnQueue.bytes.clear();
  ws.spawnQueue.head = 0;

  drawSummary(ws, texts, statusRow, counters);
  return counters;
}

}  // namespace morva
