#include "entry/command_line.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>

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

// Digits alone, from 0 to 65535.
bool isDecimalAddress(const std::string& text) {
  if (text.empty() || text.size() > 5) return false;
  if (!std::all_of(text.begin(), text.end(), isDigit)) return false;
  return std::stoi(text) < kAddressSpace;
}

void handleWord(Workspace& ws, const SwitchWord& word) {
  Console& con = ws.console;
  const std::string& key = word.key;
  const ValueForm form = word.form;

  if (key == "-v" || key == "+v") {
    ws.verbosity = std::clamp(word.number, 0, 4);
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
    ws.startOption = word.address;
    con.writeLine("  Starting Address at $" + hex4(ws.startOption));
  } else if (key == "+b") {
    if (form == ValueForm::kNone) {
      ws.launcherOption = kLauncherAtStart;
      con.writeLine("  BASIC header at SA");
      return;
    }
    ws.launcherOption = word.address;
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
      con.writeLine("  ML Entry point at $" + word.hexDigits);
      made = addEntryPoint(ws, word.address, word.hexDigits);
    } else {
      con.writeLine("  ML Entry point at $" + hex4(word.address));
      made = addEntryPoint(ws, word.address, word.value);
    }
    if (made && ws.entryOption != kEntryAtStart) ws.entryOption = kEntryGiven;
  } else {
    ws.typedFileName = word.typed;
    ws.fileName = upperCase(word.typed);
    con.writeLine("  File: " + ws.fileName);
  }
}

}  // namespace

SwitchWord readSwitch(const std::string& typed) {
  SwitchWord word;
  word.typed = typed;
  const std::string lower = lowerCase(typed);
  if (lower.size() < 2 || (lower[0] != '+' && lower[0] != '-')) return word;
  if (std::string_view("hbeva").find(lower[1]) == std::string_view::npos) return word;
  word.key = lower.substr(0, 2);
  if (lower.size() == 2) return word;
  word.value = lower.substr(2);
  word.number = switchDecimalValue(word.value);
  if (lower[2] == '$') {
    word.form = ValueForm::kHex;
    word.hexDigits = lower.substr(3, 4);
    word.address = parseHex4(word.hexDigits);
    word.exact = isHex4(typed.substr(3));
  } else {
    word.form = ValueForm::kDecimal;
    word.address = word.number;
    word.exact = isDecimalAddress(word.value);
  }
  return word;
}

bool takesAddress(const std::string& key) { return key == "-h" || key == "-e" || key == "+b"; }

SwitchWord entrySwitch(uint16_t address) {
  SwitchWord word;
  word.typed = "-e$" + hex4(address);
  word.key = "-e";
  word.form = ValueForm::kHex;
  word.hexDigits = lowerCase(hex4(address));  // as readSwitch reads them
  word.value = "$" + word.hexDigits;
  word.address = address;
  word.exact = true;
  return word;
}

SwitchWord analysisSwitch() {
  SwitchWord word;
  word.typed = word.key = "+a";
  return word;
}

SwitchWord verbositySwitch(int verbosity) {
  SwitchWord word;
  word.value = std::to_string(verbosity);
  word.typed = "-v" + word.value;
  word.key = "-v";
  word.form = ValueForm::kDecimal;
  word.address = word.number = verbosity;
  word.exact = true;
  return word;
}

SwitchWord fileWord(const std::string& name) {
  SwitchWord word;
  word.typed = name;
  return word;
}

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

std::vector<std::string> splitWords(const std::string& line) {
  std::vector<std::string> words;
  size_t pos = line.find_first_not_of(' ');
  while (pos != std::string::npos) {
    const size_t end = std::min(line.find(' ', pos), line.size());
    words.push_back(line.substr(pos, end - pos));
    pos = line.find_first_not_of(' ', end);
  }
  return words;
}

namespace {

void resetOptions(Workspace& ws) {
  ws.fileName.clear();
  ws.typedFileName.clear();
  ws.verbosity = 0;
  ws.startOption = kStartFromHeader;
  ws.launcherOption = kLauncherNotGiven;
  ws.entryOption = kEntryAsk;
  ws.analyseOption = false;
}

}  // namespace

void applySwitches(Workspace& ws, const std::vector<SwitchWord>& words) {
  Console& con = ws.console;
  resetOptions(ws);
  if (!words.empty()) con.writeLine("Command line flags:");
  for (const SwitchWord& word : words) handleWord(ws, word);
  con.writeLine();
  con.writeLine();
}

std::optional<RunStop> parseCommandLine(Workspace& ws) {
  const size_t first = ws.commandLine.find_first_not_of(' ');
  const std::string line = first == std::string::npos ? std::string() : ws.commandLine.substr(first);

  if (line == "-?") {
    resetOptions(ws);
    writeUsage(ws.console);
    return RunStop{"", kExitOk};
  }

  // Switches are read lower-cased; a file name keeps the case it was typed in.
  std::vector<SwitchWord> words;
  for (const std::string& word : splitWords(line)) words.push_back(readSwitch(word));
  applySwitches(ws, words);
  return std::nullopt;
}

}  // namespace morva
