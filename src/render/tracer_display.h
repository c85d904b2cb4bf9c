// The status block the tracer draws before every trail step, the notes on
// its instruction line, and the summary at the end of a trace: the
// screen's observer of a trace, and runTracer that traces with it.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "core/workspace.h"
#include "trace/tracer.h"

namespace morva {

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
  explicit StatusRow(std::string text);

  const std::string& text() const { return text_; }

  // Puts hex digits (2 or 4) into the text at a fixed position.
  void putHex(size_t at, int32_t value, int digits);

  // Writes the row at the cursor, comparing it with the screen.  Returns
  // false when it had to take the plain way (a row that wraps or scrolls).
  bool paint(Console& con);

  // For a row that the screen shows as of its last paint, on the given row:
  // writes the characters changed since then.  Leaves the cursor wherever
  // the write left it.
  void writeChanges(Console& con, int row);

 private:
  static constexpr size_t kNothingChanged = static_cast<size_t>(kColumns);

  void writeCells(Console& con, int row, size_t from, size_t to);
  void forgetChanges();
  void rebuild(uint8_t colour);

  std::string text_;
  std::array<Cell, kColumns> cells_{};
  uint8_t colour_ = kColourText;
  size_t changedFrom_ = kNothingChanged;  // characters changed since the last paint
  size_t changedTo_ = 0;
};

// The rows of the status block, made once per run; every step only puts
// new digits into them, so drawing allocates nothing.
struct StatusDisplay {
  // Writes the two blank lines above the block, which starts below them.
  explicit StatusDisplay(Workspace& ws);

  int statusRow;  // the row of "Bytes discovered"
  StatusRow bytes;
  StatusRow spawns{"Spawns remaining: $0000"};
  StatusRow counters[4] = {StatusRow("Indeterminants:   $  00"), StatusRow("External jumps:   $  00"),
                           StatusRow("BRKs encountered: $  00"), StatusRow("Lost trails:      $  00")};
  StatusRow tenBlanks{std::string(10, ' ')};
  StatusRow fortyBlanks{std::string(40, ' ')};
  // The values the rows show: a step puts digits only into the rows whose
  // value changed (mostly none but "Bytes discovered").
  TraceCounters shown;
  int32_t shownSpawns = 0;
  std::string waiting = "0000 ";
  std::string instruction;
  // Nothing but the status block has drawn since the last step, its layout
  // is the same, and every row of it was drawn without wrapping or
  // scrolling: each row stands on the screen where it was painted.
  bool screenUnchanged = false;
  bool allQuick = true;  // of the drawing in progress
  // At verbosity 0, once the block stands on screen, a step only notes the
  // values it would show; showStatus puts them on screen for each frame and
  // before anything else draws.  Nobody sees the screen in between, so it
  // looks exactly as if every step had drawn them.
  TraceCounters noted;
  int32_t notedSpawns = 0;
  bool behind = false;  // values noted and not yet on screen
};

// The block at the start of every trail step, with the counters as they
// stand before the step; from verbosity 1 on with the instruction at pc.
void drawStatus(Workspace& ws, StatusDisplay& display, const TraceCounters& counters, int32_t pc);

// Puts the values drawStatus last noted on screen: before a frame is shown
// and before anything else draws.
void showStatus(Workspace& ws, StatusDisplay& display);

// From verbosity 1 on: "Outside range." or "Already visited." over the
// instruction line just drawn, for a step that found no instruction.
void drawStepNote(Workspace& ws, StepOutcome outcome);

// The block with the final counters (and the class runs from verbosity 1
// on), then "Press any key..." and the wait for it.
void drawSummary(Workspace& ws, StatusDisplay& display, const TraceCounters& counters);

// Traces until the queue is empty with the status block on screen, shows
// the summary and waits for a key.  Returns the counters.  Esc during the
// run ends the trace at once with "STOP" on the screen, the rest of the
// queue left as it is, and the counters' stop set; the caller then ends
// the run with it.
TraceCounters runTracer(Workspace& ws);

}  // namespace morva
