// Names of the C64's ROM routines, I/O registers and system variables.
#pragma once

#include <array>
#include <span>

#include "core/workspace.h"

namespace morva {

// The characters themselves, not pointers to them: the table is plain
// constant data, with nothing to relocate when the program starts.
struct BuiltinLabel {
  char name[14];    // at most 13 characters
  char address[5];  // four hex digits
};

// In the order they are loaded.
extern const std::array<BuiltinLabel, 528> kBuiltinLabels;

// Puts the built-in labels into the table; an address that has a label
// keeps it, and the first name of an address listed twice stays.
void loadBuiltinLabels(Workspace& ws);

// The records loadBuiltinLabels puts into an empty table, in address order.
std::span<const LabelRecord> builtinLabelRecords();

}  // namespace morva
