// The switches of MORVA's command line.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/workspace.h"

namespace morva {

// How the value of a switch is written after its two letters.
enum class ValueForm { kNone, kHex, kDecimal };

// One word of a command line, read once for MORVA and morva-export alike.
struct SwitchWord {
  std::string typed;  // the word as typed
  // Sign and letter in lower case ("-e", "+b"); empty for a word that is
  // no switch (a file name).
  std::string key;
  ValueForm form = ValueForm::kNone;
  std::string value;  // after the two letters, in lower case ("$c000", "49152")
  // The address the value gives: hex from the (up to) four characters
  // after "$" (parseHex4), decimal as switchDecimalValue reads it.
  int32_t address = 0;
  std::string hexDigits;  // the (up to) four characters after "$"
  int32_t number = 0;     // the value as switchDecimalValue reads it (the verbosity)
  // The value is written exactly: four hex digits after "$", or a decimal
  // number from 0 to 65535 of digits alone.
  bool exact = false;
  bool operator==(const SwitchWord&) const = default;
};

// The switch a word of the command line is: a sign (+ or -) and one of the
// letters h, b, e, v, a in either case, then its value.
SwitchWord readSwitch(const std::string& word);

// True for the switches whose value is an address: -h, -e and +b.
bool takesAddress(const std::string& key);

// The switches as values, each as readSwitch gives it for the word a user
// would type: -e$XXXX, +a, -vN, and a file name.
SwitchWord entrySwitch(uint16_t address);
SwitchWord analysisSwitch();
SwitchWord verbositySwitch(int verbosity);
SwitchWord fileWord(const std::string& name);

// Sets the options from the switches and echoes them, as the command line
// does: "Command line flags:" and a row for each (none for no switch),
// then two empty rows.
void applySwitches(Workspace& ws, const std::vector<SwitchWord>& words);

// Reads ws.commandLine, sets the options, echoes the switches.  "-?" alone
// shows the usage text instead, and the result is the stop with status 0.
std::optional<RunStop> parseCommandLine(Workspace& ws);

// The words of a command line: the runs of characters between blanks.
std::vector<std::string> splitWords(const std::string& line);

// The usage text of the switches, as "-?" shows it.
void writeUsage(Console& con);

// The decimal value of a switch, read like BASIC's VAL: an optional sign,
// digits, an optional fraction, rounded to the nearest whole number; a text
// that does not begin with a number gives 0.  Held within +-1e9.
int32_t switchDecimalValue(const std::string& text);

}  // namespace morva
