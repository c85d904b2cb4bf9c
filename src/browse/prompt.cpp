#include "browse/prompt.h"

#include <cctype>

#include "render/asm_row.h"
#include "render/page.h"
#include "trace/labels.h"

namespace morva {

void clearPromptRow(Console& con) {
  con.locate(kPromptRow, 1);
  con.write(std::string(kColumns, ' '));
  con.locate(kPromptRow, 1);
}

void beginMessage(Console& con) {
  con.setColor(kColourMessage);
  clearPromptRow(con);
}

void endMessage(Console& con) {
  con.writeLine();
  con.sleepOrKey(1);
}

void showMessage(Workspace& ws, const std::string& message) {
  Console& con = ws.console;
  beginMessage(con);
  con.write(message);
  endMessage(con);
}

namespace {

// One to four hexadecimal digits, as the value they give; -1 for any other
// text.
int32_t bareHexAddress(const std::string& text) {
  if (text.empty() || text.size() > 4) return -1;
  int32_t value = 0;
  for (unsigned char ch : text) {
    if (!std::isxdigit(ch)) return -1;
    value = 16 * value + (std::isdigit(ch) ? ch - '0' : std::tolower(ch) - 'a' + 10);
  }
  return value;
}

// The typed address, or -1 with the refusal when it lies outside the program.
int32_t addressInProgram(Workspace& ws, int32_t typed) {
  const int32_t value = programAddressOf(ws.program, typed);
  if (value >= ws.program.startAddress && value <= ws.program.endAddress) return value;
  showMessage(ws, "Address $" + hex4(value) + " is outside program");
  return -1;
}

}  // namespace

int32_t promptAddress(Workspace& ws, const std::string& prompt) {
  Console& con = ws.console;
  int32_t result = -1;
  con.locate(kPromptRow, 1);
  con.write(prompt);
  const std::string answer = con.readLine("");

  if (!answer.empty() && answer[0] == '$') {
    // Only the last four characters count: "$12345" reads as $2345.
    const std::string digits = answer.size() > 4 ? answer.substr(answer.size() - 4) : answer;
    return addressInProgram(ws, parseHex4(digits));
  }

  const int32_t index = findLabelByName(ws.program.labels, answer);
  if (index == -1) {
    // Hex digits without "$" name an address, unless a label has that name.
    const int32_t typed = bareHexAddress(answer);
    if (typed >= 0) return addressInProgram(ws, typed);
    showMessage(ws, "Label '" + answer + "' not found");
    return result;
  }
  const int32_t address = programAddressOf(ws.program, ws.program.labels.records[static_cast<size_t>(index)].address);
  if (address < ws.program.startAddress || address > ws.program.endAddress) {
    beginMessage(con);
    SpanText text;
    addSpan(text, "Label '", kColourText);
    operandAddress(ws.program, text, address);
    addSpan(text, "'", kColourText);
    addressNote(ws.program, text, address);
    addSpan(text, "is outside program", kColourText);
    writeSpans(con, text);
    endMessage(con);
    return result;
  }
  return address;
}

void writeMenu(Console& con, const std::string& menu) {
  std::string run;
  auto flush = [&](int colour) {
    if (run.empty()) return;
    con.setColor(colour);
    con.write(run);
    run.clear();
  };
  for (size_t i = 0; i < menu.size(); ++i) {
    if (menu[i] == '[' && i + 2 < menu.size() && menu[i + 2] == ']') {
      flush(kColourText);
      run = menu.substr(i + 1, 1);
      flush(kColourHotKey);
      i += 2;
    } else {
      run += menu[i];
    }
  }
  flush(kColourText);
  con.setColor(kColourText);
}

}  // namespace morva
