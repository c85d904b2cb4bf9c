// The entry points of a Program and their labels: the labels Entry00,
// Entry01, ... are made from Program::entryPoints, and a project file's
// labels give the entry points back.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/program.h"

namespace morva {

// "Entry" + two hex digits of index (the names repeat after 256).
std::string entryPointName(size_t index);

// Appends address to the entry points and gives the label that stands
// there (whichever: a spawn's, a built-in name, an earlier entry point's)
// the new entry point's name.
void nameEntryPoint(Program& program, uint16_t address);

// True while the label at entry point index still has its name: neither a
// later entry point at the same address took it nor the user renamed it.
bool entryPointHolds(const Program& program, size_t index);

// The entry points that still hold their name, in the order they came
// (each address once: where several came, the last one named it).
std::vector<uint16_t> heldEntryPoints(const Program& program);

// The entry points that labels named Entry00 to EntryFF give: index NN at
// the label's address.  An index no label gives (its entry point lost its
// name before the labels were saved) is kept as $0000, which holds no
// name, so that every later one keeps its index.
std::vector<uint16_t> entryPointsFromLabels(const LabelTable& labels);

}  // namespace morva
