/*
 * Checks candidate start addresses and turns the good ones into queued spawns with entry names.
 * The start address, a typed answer and the cartridge vectors pass through addEntryPoint, which
 * holds the range check for them.
 */
#include "entry/entry_points.h"

#include <string>

#include "trace/entry_labels.h"
#include "trace/labels.h"
#include "trace/spawn_queue.h"

namespace morva {

namespace {

void refuse(Workspace& ws, const std::string& shown) {
  ws.console.writeLine("Entry point \"" + shown + "\" refused: not an address from $0000 to $FFFF");
}

}  // namespace

bool addEntryPoint(Workspace& ws, int32_t address, const std::string& typed) {
  if (address < 0 || address >= kAddressSpace) {
    refuse(ws, typed.empty() ? std::to_string(address) : typed);
    return false;
  }
  pushSpawn(ws, address, "S");
  // Naming comes after queueing because it replaces the name the queue gave, such as S1000.
  nameEntryPoint(ws.program, static_cast<uint16_t>(address));
  return true;
}

void selectEntries(Workspace& ws) {
  if (ws.entryOption == kEntryAtStart) {
    addEntryPoint(ws, ws.program.startAddress);
  } else if (ws.entryOption == kEntryAsk) {
    if (askYesNo(ws, "Entry point at SA?")) {
      addEntryPoint(ws, ws.program.startAddress);
    } else {
      const std::string answer = ws.console.readLine("Entry point: $");
      if (answer.empty()) {
        // The refusal is direct because addEntryPoint would show the number for an empty text.
        refuse(ws, answer);  // nothing typed (or Esc): no address at all
      } else {
        addEntryPoint(ws, parseHex4(answer), answer);
      }
    }
  }
}

bool addCartridgeEntries(Workspace& ws) {
  constexpr int32_t kRoml = 0x8000;
  StartVectors vectors;
  if (ws.cartridge.chips.empty() || ws.program.startAddress != kRoml ||
      !cbm80Vectors(ws.program.memory.data() + kRoml, vectors)) {
    return false;
  }
  addEntryPoint(ws, vectors.cold);
  // Equal vectors, say both $8009, give one entry point.
  if (vectors.warm != vectors.cold) addEntryPoint(ws, vectors.warm);
  return true;
}

}  // namespace morva
