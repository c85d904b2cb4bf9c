// Plain text reports of the class runs and of the labels.
#pragma once

#include "core/workspace.h"

namespace morva {

void showClassRanges(Workspace& ws);
void showLabels(Workspace& ws);
void showLabelLookups(Workspace& ws);  // waits for a key at its end

}  // namespace morva
