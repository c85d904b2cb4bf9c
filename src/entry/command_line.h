// The switches of MORVA's command line.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/workspace.h"

namespace morva {

// Reads ws.commandLine, sets the options, echoes the switches.  "-?" alone
// shows the usage text instead, and the result is the stop with status 0.
std::optional<RunStop> parseCommandLine(Workspace& ws);

// The words of a command line: the runs of characters between blanks.
std::vector<std::string> commandWords(const std::string& line);

// The usage text of the switches, as "-?" shows it.
void writeUsage(Console& con);

// The decimal value of a switch, read like BASIC's VAL: an optional sign,
// digits, an optional fraction, rounded to the nearest whole number; a text
// that does not begin with a number gives 0.  Held within +-1e9.
int32_t switchDecimalValue(const std::string& text);

}  // namespace morva
