#include "trace/tracer.h"

#include <string>

#include "trace/instructions.h"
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
  if (pc < ws.program.startAddress || pc > ws.program.endAddress) {
    ++counters.externalJumps;
    return StepOutcome::kOutsideRange;
  }
  if (readClass(ws, pc) == kClassAsm) return StepOutcome::kAlreadyVisited;

  const InstructionRow& row = instructionOf(readByte(ws, pc));
  const int32_t length = row.length;
  counters.bytesDiscovered += length;

  if (row.flow == Flow::kUndefined) {
    ++counters.lostTrails;
    counters.bytesDiscovered -= length;  // an undocumented opcode is not counted as code
    return StepOutcome::kEnded;
  }
  if (row.flow == Flow::kIndirectJump) ++counters.indeterminants;  // JMP (pointer): the target is not known here
  if (row.flow == Flow::kBreak) ++counters.brksEncountered;
  const Successors next = successorsOf(row, pc, readWord(ws, pc + 1));
  if (next.target >= 0) pushSpawn(ws, next.target, std::string(1, next.targetLabel));
  markCode(ws, pc, length);
  if (next.next < 0) return StepOutcome::kEnded;
  pc = next.next;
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

TraceCounters runTrace(Workspace& ws, TraceObserver& observer) {
  TraceCounters counters;
  while (waitingSpawns(ws) > 0) {
    int32_t pc = popSpawn(ws);
    bool trailEnded = false;
    while (!trailEnded) {
      observer.beforeStep(ws, counters, pc);
      const StepOutcome outcome = traceStep(ws, counters, pc);
      trailEnded = outcome != StepOutcome::kContinued;
      if (observer.afterStep(ws, outcome)) {
        counters.stop = RunStop{"STOP", kExitTraceStopped};
        return counters;
      }
    }
  }
  emptySpawnQueue(ws);
  observer.finished(ws, counters);
  return counters;
}

}  // namespace morva
