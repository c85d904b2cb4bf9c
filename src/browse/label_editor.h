// Key "l": create, rename, move and delete labels.
#pragma once

#include "core/workspace.h"

namespace morva {

void editLabels(Workspace& ws);

}  // namespace morva
