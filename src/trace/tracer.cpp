#include "trace/tracer.h"

#include "trace/instructions.h"
#include "trace/tracer_display.h"
#include "trace/spawn_queue.h"

namespace morva {

namespace {

void markCode(Workspace& ws, int32_t from, int32_t length) {
  for (int32_t k = 0; k < length; ++k) setClass(ws, from + k, kClassAsm);
}

// Makes sure nothing is left over in the queue, such as a stray odd byte.
void emptySpawnQueue(Workspace& ws) {
  ws.spawnQueue.bytes.clear();
  ws.spawnQueue.head = 0;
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

TraceCounters traceQuietly(Workspace& ws) {
  TraceCounters counters;
  while (waitingSpawns(ws) > 0) {
    int32_t pc = popSpawn(ws);
    while (traceStep(ws, counters, pc) == StepOutcome::kContinued) {
    }
  }
  emptySpawnQueue(ws);
  return counters;
}

TraceCounters runTracer(Workspace& ws) {
  Console& con = ws.console;
  TraceCounters counters;
  StatusDisplay display(ws);

  while (waitingSpawns(ws) > 0) {
    int32_t pc = popSpawn(ws);
    bool trailEnded = false;
    while (!trailEnded) {
      drawStatus(ws, display, counters, pc);
      const StepOutcome outcome = traceStep(ws, counters, pc);
      trailEnded = outcome != StepOutcome::kContinued;
      drawStepNote(ws, outcome);
      if (con.frameDue()) {
        showStatus(ws, display);
        con.flush();
      }
      if (con.pollKey() == kKeyEsc) {
        showStatus(ws, display);
        con.writeLine("STOP");
        stopProgram(ws, "STOP", kExitTraceStopped);
      }
    }
  }
  emptySpawnQueue(ws);

  drawSummary(ws, display, counters);
  return counters;
}

}  // namespace morva
