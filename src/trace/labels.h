// The label table: at most 3000 labels (record 3000 stays empty), sorted by address, one per address.
#pragma once

#include <cstdint>
#include <string>

#include "core/workspace.h"

namespace morva {

// Adds a label (empty name: "L" + four hex digits).  An address that already
// has a label keeps it.  Returns false when the table is full and the label
// was dropped.
bool addLabel(LabelTable& table, int32_t address, const std::string& name);
int32_t findLabelByAddress(const LabelTable& table, int32_t address);
int32_t findLabelByName(const LabelTable& table, const std::string& name);
void deleteLabel(LabelTable& table, int32_t index);
// Every record empty and count 0.
void clearLabels(LabelTable& table);

}  // namespace morva
