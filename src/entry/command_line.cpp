#include "entry/command_line.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "entry/entry_points.h"

namespace morva {

namespace {

// Decimal switch values are held far inside 32 bits, so that start address
// plus file length can never overflow.
constexpr double kDecimalLimit = 1e9;

const char* const kUsage[] = {
    "USAGE",
    "-----",
    "",
    "",
    "MORVA [-vn] [+h|-h[$]nnnn] [+b[[$]nnnnn]|-b] [+e|-e[$]nnnnn] [+a|-a] [filename.ext]",
    "",
    "  -vn     = Verbosity level (n=0,1,2,3,4; 0=default)",
    "",
    "  +h      = Starting address is taken from 2-byte header (default)",
    "  -hnnnnn = No header, set SA to nnnnn (decimal)",
    "  -h$nnnn = No header, set SA to $nnnn (hex)",
    "",
    "  +b      = Assumes that a BASIC loader exists at SA",
    "  +bnnnnn = BASIC loader exists at nnnnn (decimal)",
    "  +b$nnnn = BASIC loader exists at $nnnn (hex)",
    "  -b      = Assume that no BASIC loader exists",
    "",
    "  +e      = ML Entry point is at SA",
    "  -ennnnn = ML Entry point is at nnnnn (decimal)",
    "  -e$nnnn = ML Entry point is at $nnnn (hex)",
    "",
    "  +a      = Analyse after the trace: run it, tables, pointers, gaps",
    "  -a      = No analysis (default)",
    "",
    "  filename.ext = hmmm....  ;)",
    "",
    "",
};


bool isDigit(char ch) { return ch >= '0' && ch <= '9'; }

// How the value of a switch is written after its two letters.
enum class ValueForm { kNone, kHex, kDecimal };

ValueForm valueForm(const std::string& word) {
  if (word.size() <= 2) return ValueForm::kNone;
  return word[2] == '$' ? ValueForm::kHex : ValueForm::kDecimal;
}

// The (up to) four characters after the "$" of a hex switch value.
std::string hexDigits(const std::string& word) { return word.substr(3, 4); }

// The address of a switch with a value: "$" and hex digits, or decimal.
int32_t switchAddress(const std::string& word, ValueForm form) {
  return form == ValueForm::kHex ? parseHex4(hexDigits(word)) : switchDecimalValue(word.substr(2));
}

void handleWord(Workspace& ws, const std::string& word, const std::string& typed) {
  Console& con = ws.console;
  const std::string key = word.substr(0, 2);
  const ValueForm form = valueForm(word);

  if (key == "-v" || key == "+v") {
    ws.verbosity = std::clamp(switchDecimalValue(word.substr(2)), 0, 4);
    con.write("  Verbose setting:");
    con.writeNumber(ws.verbosity);
    con.writeLine();
  } else if (key == "+h") {
    ws.startOption = kStartFromHeader;
    con.writeLine("  Starting Address taken from header");
  } else if (key == "-h") {
    if (form == ValueForm::kNone) {
      con.writeLine("WARNING:  -h switch requires address");
      return;
    }
    ws.startOption = switchAddress(word, form);
    con.writeLine("  Starting Address at $" + hex4(ws.startOption));
  } else if (key == "+b") {
    if (form == ValueForm::kNone) {
      ws.launcherOption = kLauncherAtStart;
      con.writeLine("  BASIC header at SA");
      return;
    }
    ws.launcherOption = switchAddress(word, form);
    con.writeLine("  BASIC header at $" + hex4(ws.launcherOption));
  } else if (key == "-b") {
    ws.launcherOption = kLauncherNone;
    con.writeLine("  No BASIC header");
  } else if (key == "+a" || key == "-a") {
    ws.analyseOption = key == "+a";
    con.writeLine(ws.analyseOption ? "  Analysis after the trace" : "  No analysis after the trace");
  } else if (key == "+e") {
    ws.entryOption = kEntryAtStart;
    con.writeLine("  ML Entry point at SA");
  } else if (key == "-e") {
    if (form == ValueForm::kNone) {
      con.writeLine("WARNING: -e switch requires address");
      return;
    }
    bool made;
    if (form == ValueForm::kHex) {
      const std::string digits = hexDigits(word);
      con.writeLine("  ML Entry point at $" + digits);
      made = addEntryPoint(ws, parseHex4(digits), digits);
    } else {
      const int32_t value = switchDecimalValue(word.substr(2));
      con.writeLine("  ML Entry point at $" + hex4(value));
      made = addEntryPoint(ws, value, word.substr(2));
    }
    if (made && ws.entryOption != kEntryAtStart) ws.entryOption = kEntryGiven;
  } else {
    ws.typedFileName = typed;
    ws.fileName = upperCase(typed);
    con.writeLine("  File: " + ws.fileName);
  }
}

}  // namespace

int32_t switchDecimalValue(const std::string& text) {
  size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  double value = 0;
  for (; i < text.size() && isDigit(text[i]); ++i) {
    if (value < 1e12) value = value * 10 + (text[i] - '0');  // long digit runs: held at the cap
  }
  if (i < text.size() && text[i] == '.') {
    double scale = 0.1;
    for (++i; i < text.size() && isDigit(text[i]); ++i) {
      value += (text[i] - '0') * scale;
      scale /= 10;
    }
  }
  if (negative) value = -value;
  value = std::clamp(value, -kDecimalLimit, kDecimalLimit);
  return static_cast<int32_t>(std::lround(value));
}

void writeUsage(Console& con) {
  for (const char* row : kUsage) con.writeLine(row);
}

std::vector<std::string> commandWords(const std::string& line) {
  std::vector<std::string> words;
  size_t pos = line.find_first_not_of(' ');
  while (pos != std::string::npos) {
    const size_t end = std::min(line.find(' ', pos), line.size());
    words.push_back(line.substr(pos, end - pos));
    pos = line.find_first_not_of(' ', end);
  }
  return words;
}

std::optional<RunStop> parseCommandLine(Workspace& ws) {
  Console& con = ws.console;
  ws.fileName.clear();
  ws.typedFileName.clear();
  ws.verbosity = 0;
  ws.startOption = kStartFromHeader;
  ws.launcherOption = kLauncherNotGiven;
  ws.entryOption = kEntryAsk;
  ws.analyseOption = false;

  const size_t first = ws.commandLine.find_first_not_of(' ');
  const std::string line = first == std::string::npos ? std::string() : ws.commandLine.substr(first);

  if (line == "-?") {
    writeUsage(con);
    return RunStop{"", kExitOk};
  }

  // Switches are read lower-cased; a file name keeps the case it was typed in.
  if (!line.empty()) con.writeLine("Command line flags:");
  for (const std::string& word : commandWords(line)) handleWord(ws, lowerCase(word), word);
  con.writeLine();
  con.writeLine();
  return std::nullopt;
}

}  // namespace morva
