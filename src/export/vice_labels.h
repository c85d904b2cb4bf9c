// A label file for the VICE monitor ("ll" command).
#pragma once

#include <string>

#include "core/program.h"

namespace morva {

// One "al C:xxxx .name" line per label of the table (lower-case hex),
// the names renamed as for 64tass.
std::string viceLabels(const Program& program);

}  // namespace morva
