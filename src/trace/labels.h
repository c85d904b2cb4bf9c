// The label table: at most 3000 labels (record 3000 stays empty), sorted by address, one per address.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/program.h"

namespace morva {

// Labels in use: the count held within 0 to 3000 even if it was damaged,
// so that nothing past record 3000 is ever touched.  The saved records
// are 0 to labelCount: the labels and the empty record after them.
int32_t labelCount(const LabelTable& table);

// The record of every address 0 to 65535 that has a label, else -1: for
// walks that look up every row's label.
std::vector<int16_t> labelIndexByAddress(const LabelTable& table);

// Adds a label (empty name: "L" + four hex digits).  An address that already
// has a label keeps it.  Returns false when the table is full and the label
// was dropped.
bool addLabel(LabelTable& table, int32_t address, const std::string& name);
int32_t findLabelByAddress(const LabelTable& table, int32_t address);
int32_t findLabelByName(const LabelTable& table, const std::string& name);
void deleteLabel(LabelTable& table, int32_t index);
// Gives label `index` a new address and moves its record to the place that
// keeps the table sorted.  Refused (false) when another label already
// stands at that address or the address lies outside 0 to 65535.
bool moveLabel(LabelTable& table, int32_t index, int32_t address);
// Every record empty and count 0.
void clearLabels(LabelTable& table);

}  // namespace morva
