// The guard against leaving with unsaved work: the classes, labels and
// comments as last saved or loaded, and the question Esc asks when they
// changed since.
#pragma once

#include <string>

#include "core/workspace.h"

namespace morva {

// The work as it stands, in one piece that compares equal exactly when the
// classes of the loaded range, the labels and the comments are the same.
std::string workSnapshot(const Program& program);

// The work as it stands counts as saved (the listing starts, a project was
// saved or loaded).
void markWorkSaved(Workspace& ws);

// True when the classes, labels or comments changed since markWorkSaved.
bool workUnsaved(const Workspace& ws);

// Esc in the listing: true at once when nothing changed; else the question
// on row 48 and true only for a second Esc (any other key is dropped).
bool mayLeave(Workspace& ws);

}  // namespace morva
