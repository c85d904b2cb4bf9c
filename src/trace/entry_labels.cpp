/*
 * Keeps a program's entry point list and its label names in step. An entry point's position in the
 * list is its identity: nameEntryPoint writes it into the label's name, entryPointHolds compares
 * the two again, and entryPointsFromLabels rebuilds the list from names alone. Whether a name
 * still holds is worked out afresh at each call.
 */
#include "trace/entry_labels.h"

#include <algorithm>

#include "text/hex.h"
#include "trace/labels.h"

namespace morva {

namespace {

// The value of an upper-case hex digit (as hex2 writes them), -1 for any
// other character.
int upperHexValue(char ch) {
  if (ch >= '0' && ch <= '9') return ch - '0';
  if (ch >= 'A' && ch <= 'F') return ch - 'A' + 10;
  return -1;
}

}  // namespace

std::string entryPointName(size_t index) { return "Entry" + hex2(static_cast<int32_t>(index & 0xFF)); }

void nameEntryPoint(Program& program, uint16_t address) {
  // Appended even when no label stands there, so the address still uses up an index.
  program.entryPoints.push_back(address);
  const int32_t label = findLabelByAddress(program.labels, address);
  if (label >= 0) {
    program.labels.records[static_cast<size_t>(label)].name =
        makeLabelName(entryPointName(program.entryPoints.size() - 1));
  }
}

bool entryPointHolds(const Program& program, size_t index) {
  if (index >= program.entryPoints.size()) return false;
  const int32_t label = findLabelByAddress(program.labels, program.entryPoints[index]);
  return label >= 0 &&
         trimmedNameView(program.labels.records[static_cast<size_t>(label)]) == entryPointName(index);
}

std::vector<uint16_t> heldEntryPoints(const Program& program) {
  std::vector<uint16_t> held;
  for (size_t k = 0; k < program.entryPoints.size(); ++k) {
    if (entryPointHolds(program, k)) held.push_back(program.entryPoints[k]);
  }
  return held;
}

std::vector<uint16_t> entryPointsFromLabels(const LabelTable& labels) {
  constexpr int32_t kNoEntry = -1;
  // Wider than an address, so that -1 cannot be mistaken for $FFFF.
  std::vector<int32_t> byIndex(256, kNoEntry);
  size_t count = 0;
  const int32_t labelsInUse = labelCount(labels);
  for (int32_t i = 0; i < labelsInUse; ++i) {
    const LabelRecord& record = labels.records[static_cast<size_t>(i)];
    const std::string_view name = trimmedNameView(record);
    // The exact length also makes name[5] and name[6] safe to read.
    if (name.size() != 7 || name.substr(0, 5) != "Entry") continue;
    const int high = upperHexValue(name[5]);
    const int low = upperHexValue(name[6]);
    if (high < 0 || low < 0) continue;
    const size_t index = static_cast<size_t>(high * 16 + low);
    // If two labels share a name, the later record wins.
    byIndex[index] = record.address;
    // Entry01 and Entry03 alone give a count of 4, with gaps at 0 and 2.
    count = std::max(count, index + 1);
  }
  std::vector<uint16_t> entries;
  for (size_t k = 0; k < count; ++k) entries.push_back(byIndex[k] == kNoEntry ? 0 : wrapAddress(byIndex[k]));
  return entries;
}

}  // namespace morva
