#include "browse/label_editor.h"

#include <string>
#include <vector>

#include "browse/prompt.h"
#include "trace/entry_labels.h"
#include "trace/labels.h"

namespace morva {

namespace {

const std::string kFortyBlanks(40, ' ');

void clearMenu(Console& con) {
  con.locate(kPromptRow, 1);
  con.write(kFortyBlanks);
  con.locate(kPromptRow, 1);
}

void refuseAddress(Workspace& ws, const std::string& answer) {
  showMessage(ws, "Address '" + answer + "' is not four hex digits");
}

// An entry point is one while its label stands at it under its name
// (Entry00, Entry01, ...), as the project file keeps it: an edit or a
// delete that takes the name away ends it, and row 48 says so.
void sayLostEntryPoint(Workspace& ws, const std::vector<bool>& heldBefore) {
  for (size_t k = 0; k < heldBefore.size(); ++k) {
    if (heldBefore[k] && !entryPointHolds(ws.program, k)) {
      std::string message = "$";
      message += hex4(ws.program.entryPoints[k]);
      message += " is no longer an entry point: its label is no longer ";
      message += entryPointName(k);
      showMessage(ws, message);
      return;
    }
  }
}

std::vector<bool> heldNow(const Program& program) {
  std::vector<bool> held(program.entryPoints.size());
  for (size_t k = 0; k < held.size(); ++k) held[k] = entryPointHolds(program, k);
  return held;
}

void createLabel(Workspace& ws) {
  Console& con = ws.console;
  clearMenu(con);
  const std::string a = con.readLine("Address: $");
  if (a.empty()) return;
  if (!isHex4(a)) {
    refuseAddress(ws, a);
    return;
  }
  // A run address of a region: the label goes on the row that runs there.
  const int32_t address = programAddressOf(ws.program, parseHex4(a));
  if (findLabelByAddress(ws.program.labels, address) == -1 && ws.program.labels.count >= kMaxLabels) {
    showMessage(ws, "Label table full");
    return;
  }
  const std::string name = con.readLine("Label name: ");
  if (name.empty()) return;
  addLabel(ws.program.labels, address, name);  // an address with a label keeps it
}

void editLabel(Workspace& ws) {
  Console& con = ws.console;
  clearMenu(con);
  const int32_t p = promptAddress(ws, "Address/Label to edit: ");
  if (p == -1) return;
  const int32_t index = findLabelByAddress(ws.program.labels, p);
  if (index == -1) return;
  const std::string name = con.readLine("New name: ");
  const std::string a = con.readLine("New address: $");

  // Both answers are checked before either is applied.
  int32_t address = p;
  if (!a.empty()) {
    if (!isHex4(a)) {
      refuseAddress(ws, a);
      return;
    }
    address = programAddressOf(ws.program, parseHex4(a));
    const int32_t other = findLabelByAddress(ws.program.labels, address);
    if (other != -1 && other != index) {
      showMessage(ws, "Address $" + hex4(address) + " already has a label");
      return;
    }
  }
  const std::vector<bool> heldBefore = heldNow(ws.program);
  if (!name.empty()) ws.program.labels.records[static_cast<size_t>(index)].name = makeLabelName(name);
  if (address != p) moveLabel(ws.program.labels, index, address);
  sayLostEntryPoint(ws, heldBefore);
}

void deleteLabelAt(Workspace& ws) {
  Console& con = ws.console;
  con.locate(kPromptRow, 1);
  con.writeLine(kFortyBlanks);
  con.locate(kPromptRow, 1);
  const int32_t p = promptAddress(ws, "Address/Label to delete: ");
  if (p == -1) return;
  const std::vector<bool> heldBefore = heldNow(ws.program);
  deleteLabel(ws.program.labels, findLabelByAddress(ws.program.labels, p));
  sayLostEntryPoint(ws, heldBefore);
}

}  // namespace

void editLabels(Workspace& ws) {
  Console& con = ws.console;
  con.locate(kPromptRow, 1);
  writeMenu(con, "[C]reate [E]dit [D]elete");

  const std::string key = con.waitKey();
  if (key == "c") {
    createLabel(ws);
  } else if (key == "e") {
    editLabel(ws);
  } else if (key == "d") {
    deleteLabelAt(ws);
  }
}

}  // namespace morva
