#include "render/tracer_display.h"

#include <cstring>
#include <utility>

#include "trace/instructions.h"
#include "trace/reports.h"
#include "trace/spawn_queue.h"

namespace morva {

static_assert(sizeof(Cell) == 2, "cells are compared as bytes");

StatusRow::StatusRow(std::string text) : text_(std::move(text)) { rebuild(kColourText); }

void StatusRow::putHex(size_t at, int32_t value, int digits) {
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

bool StatusRow::paint(Console& con) {
  const int row = con.cursorRow();
  const size_t n = text_.size();
  forgetChanges();
  if (!con.modeSet() || con.cursorColumn() != 1 || row >= kRows || n >= static_cast<size_t>(kColumns)) {
    con.writeLine(text_);
    return false;
  }
  if (con.colour() != colour_) rebuild(static_cast<uint8_t>(con.colour()));
  const Cell* screen = &cellAt(con.page(con.drawnPage()), row, 1);
  if (std::memcmp(screen, cells_.data(), n * sizeof(Cell)) != 0) {
    size_t first = 0;
    while (screen[first] == cells_[first]) ++first;
    size_t last = n;
    while (screen[last - 1] == cells_[last - 1]) --last;
    writeCells(con, row, first, last);
  }
  con.locate(row + 1, 1);
  return true;
}

void StatusRow::writeChanges(Console& con, int row) {
  if (changedFrom_ < changedTo_) writeCells(con, row, changedFrom_, changedTo_);
  forgetChanges();
}

void StatusRow::writeCells(Console& con, int row, size_t from, size_t to) {
  con.locate(row, static_cast<int>(from) + 1);
  con.write(std::string_view(text_).substr(from, to - from));
}

void StatusRow::forgetChanges() {
  changedFrom_ = kNothingChanged;
  changedTo_ = 0;
}

void StatusRow::rebuild(uint8_t colour) {
  colour_ = colour;
  for (size_t k = 0; k < text_.size() && k < cells_.size(); ++k) {
    cells_[k] = Cell{static_cast<uint8_t>(text_[k]), colour};
  }
}

namespace {

// The class runs at the cursor, one row each.
void showClassRanges(Console& con, const Program& program) {
  for (const std::string& row : classRangeRows(program)) con.writeLine(row);
}

}  // namespace

namespace {

constexpr size_t kBytesDigits = 19;    // after "Bytes discovered: $"
constexpr size_t kSpawnsDigits = 19;   // after "Spawns remaining: $"
constexpr size_t kCounterDigits = 21;  // after "...$  "
constexpr int kNoteColumn = 7;         // after "xxxx: " of the instruction line

// "Bytes discovered: $0000" and " (" + the difference of the two
// addresses + " max)", one less than the number of bytes of the program.
std::string bytesText(const Workspace& ws) {
  return "Bytes discovered: $0000 (" + hex4(ws.program.endAddress - ws.program.startAddress) + " max)";
}

// Moves to the row of "Bytes discovered", after the two blank lines.
int blankLinesAbove(Console& con) {
  con.writeLine();
  con.writeLine();
  return con.cursorRow();
}

void paint(Console& con, StatusDisplay& display, StatusRow& row) {
  display.allQuick = row.paint(con) && display.allQuick;
}

void putValue(StatusRow& row, size_t at, int digits, int32_t& shown, int32_t value) {
  if (value == shown) return;
  shown = value;
  row.putHex(at, value, digits);
}

void putCounters(StatusDisplay& display, const TraceCounters& counters, int32_t spawns) {
  TraceCounters& shown = display.shown;
  putValue(display.bytes, kBytesDigits, 4, shown.bytesDiscovered, counters.bytesDiscovered);
  putValue(display.spawns, kSpawnsDigits, 4, display.shownSpawns, spawns);
  int32_t* const shownValues[4] = {&shown.indeterminants, &shown.externalJumps, &shown.brksEncountered,
                                   &shown.lostTrails};
  const int32_t values[4] = {counters.indeterminants, counters.externalJumps, counters.brksEncountered,
                             counters.lostTrails};
  for (int k = 0; k < 4; ++k) putValue(display.counters[k], kCounterDigits, 2, *shownValues[k], values[k]);
}

void paintCounters(Console& con, StatusDisplay& display) {
  for (StatusRow& row : display.counters) paint(con, display, row);
}

void appendHex(std::string& out, int32_t value, int digits) {
  const size_t at = out.size();
  out.append(static_cast<size_t>(digits), '0');
  if (digits == 2) {
    putHex2(&out[at], value);
  } else {
    putHex4(&out[at], value);
  }
}

void drawInstruction(Workspace& ws, StatusDisplay& display, int32_t pc) {
  const int op = readByte(ws, pc);
  std::string& line = display.instruction;
  line.clear();
  appendHex(line, pc, 4);
  line += ": ";
  line += mnemonicOf(op);
  line += ' ';
  switch (instructionLength(op)) {
    case 2:
      appendHex(line, readByte(ws, pc + 1), 2);
      break;
    case 3:
      appendHex(line, readWord(ws, pc + 1), 4);
      break;
    default:
      break;
  }
  line += display.tenBlanks.text();
  ws.console.writeLine(line);
}

// For a block whose rows 1 to 7 stand as the last step drew them: writes
// the digits changed since, leaving the cursor on the row below them.
void writeChangedDigits(Console& con, StatusDisplay& display) {
  int row = display.statusRow;
  display.bytes.writeChanges(con, row++);
  display.spawns.writeChanges(con, row++);
  display.tenBlanks.writeChanges(con, row++);
  for (StatusRow& counterRow : display.counters) counterRow.writeChanges(con, row++);
  con.locate(row, 1);
}

}  // namespace

StatusDisplay::StatusDisplay(Workspace& ws) : statusRow(blankLinesAbove(ws.console)), bytes(bytesText(ws)) {
  instruction.reserve(32);
}

void drawStatus(Workspace& ws, StatusDisplay& display, const TraceCounters& counters, int32_t pc) {
  Console& con = ws.console;
  const int32_t spawns = waitingSpawns(ws);
  const bool quick = display.screenUnchanged;
  if (quick && ws.verbosity == 0) {
    // The cursor already stands below the forty blanks.
    display.noted = counters;
    display.notedSpawns = spawns;
    display.behind = true;
    return;
  }
  putCounters(display, counters, spawns);
  display.allQuick = true;
  if (quick) {
    writeChangedDigits(con, display);
  } else {
    con.locate(display.statusRow, 1);
    paint(con, display, display.bytes);
    paint(con, display, display.spawns);
    if (ws.verbosity >= 2) {
      for (int32_t k = 0; k < spawns; ++k) {
        putHex4(&display.waiting[0], waitingAddressAt(ws, k));
        con.write(display.waiting);
      }
    }
    paint(con, display, display.tenBlanks);
    paintCounters(con, display);
  }
  if (ws.verbosity >= 1) {
    if (ws.verbosity >= 3) showClassRanges(ws.console, ws.program);
    if (ws.verbosity >= 4) con.sleepOrKey(0);  // the key is read by the step's Esc test
    drawInstruction(ws, display, pc);
  }
  if (quick) {
    con.locate(con.cursorRow() + 1, 1);  // the forty blanks are there already
  } else {
    paint(con, display, display.fortyBlanks);
  }
  // The waiting addresses change the layout, and the class runs and the
  // pause belong to other code; at verbosity 0 and 1 only the notes draw
  // between two steps, and they touch only the instruction line.
  display.screenUnchanged = display.allQuick && ws.verbosity <= 1;
}

void showStatus(Workspace& ws, StatusDisplay& display) {
  if (!display.behind) return;
  Console& con = ws.console;
  putCounters(display, display.noted, display.notedSpawns);
  writeChangedDigits(con, display);
  con.locate(con.cursorRow() + 1, 1);  // below the forty blanks, where the step left it
  display.behind = false;
}

void drawStepNote(Workspace& ws, StepOutcome outcome) {
  if (ws.verbosity < 1) return;
  const char* note = nullptr;
  if (outcome == StepOutcome::kOutsideRange) {
    note = "Outside range.         ";
  } else if (outcome == StepOutcome::kAlreadyVisited) {
    note = "Already visited.       ";
  }
  if (note == nullptr) return;
  // The note overwrites the instruction line just drawn.
  Console& con = ws.console;
  con.locate(con.cursorRow() - 2, kNoteColumn);
  con.writeLine(note);
}

void drawSummary(Workspace& ws, StatusDisplay& display, const TraceCounters& counters) {
  Console& con = ws.console;
  display.screenUnchanged = false;
  display.behind = false;  // the block is painted afresh
  putCounters(display, counters, 0);
  con.locate(display.statusRow, 1);
  paint(con, display, display.bytes);
  paint(con, display, display.spawns);
  con.writeLine();
  paintCounters(con, display);
  if (ws.verbosity >= 1) showClassRanges(ws.console, ws.program);
  paint(con, display, display.fortyBlanks);
  con.writeLine("Press any key...");
  con.waitKey();
}

namespace {

// The status block as the trace's observer: it draws before every step,
// shows a frame when one is due and stops at Esc.
class ScreenTraceObserver final : public TraceObserver {
 public:
  explicit ScreenTraceObserver(Workspace& ws) : display_(ws) {}
  void beforeStep(Workspace& ws, const TraceCounters& counters, int32_t pc) override {
    drawStatus(ws, display_, counters, pc);
  }
  bool afterStep(Workspace& ws, StepOutcome outcome) override {
    Console& con = ws.console;
    drawStepNote(ws, outcome);
    if (con.frameDue()) {
      showStatus(ws, display_);
      con.flush();
    }
    if (con.pollKey() != kKeyEsc) return false;
    showStatus(ws, display_);
    con.writeLine("STOP");
    con.flush();
    return true;
  }
  void finished(Workspace& ws, const TraceCounters& counters) override { drawSummary(ws, display_, counters); }

 private:
  StatusDisplay display_;
};

}  // namespace

TraceCounters runTracer(Workspace& ws) {
  ScreenTraceObserver observer(ws);
  return runTrace(ws, observer);
}

}  // namespace morva
