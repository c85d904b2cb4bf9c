// Names of the C64's ROM routines, I/O registers and system variables.
#pragma once

#include "core/workspace.h"

namespace morva {

struct BuiltinLabel {
  const char* name;
  const char* address;  // four hex digits
};

extern const BuiltinLabel kBuiltinLabels[528];

void loadBuiltinLabels(Workspace& ws);

}  // namespace morva
