// Plain text reports of the class runs and of the labels, as rows of text:
// the browser pages through them, the tracer and the launcher scan write
// the class runs where the cursor stands.
#pragma once

#include <string>
#include <vector>

#include "core/workspace.h"

namespace morva {

// One row per run of equal class over the loaded range ("0801 - 080C: "
// and the class's 16-character name); always at least one.
std::vector<std::string> classRangeRows(const Program& program);
// One row per label: its address, ": " and its 16-character name.
std::vector<std::string> labelRows(const LabelTable& table);
// One row per label: its index, its address, and the index and address
// that the lookup by that address finds (" 12  D020: 12 D020"; "-1 ????"
// where it finds none).
std::vector<std::string> labelLookupRows(const LabelTable& table);


}  // namespace morva
