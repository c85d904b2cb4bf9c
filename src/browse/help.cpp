#include "browse/help.h"

#include <string>

namespace morva {

namespace {
constexpr size_t kKeyWidth = 10;
}  // namespace

const HelpLine kHelpLines[] = {
    {"up", "one row back"},
    {"down", "one row on"},
    {"page up", "one page back"},
    {"page down", "one page on"},
    {"j", "jump to an address ($hhhh or hhhh) or a label; a label name wins"},
    {"g", "follow the operand of the instruction on the first row"},
    {"Backspace", "back to where the last jump came from"},
    {"x", "references to an address or label: who calls, jumps, reads, writes"},
    {"/", "find a text (\"READY.\") or hex bytes (A9 00 ?? D0)"},
    {"n", "find the next match"},
    {";", "comment on the first row"},
    {"s", "select a range"},
    {"c", "give the selection a class"},
    {"a", "trace from an address (spawn)"},
    {"r", "analyse: run the program, find tables, pointers and gaps"},
    {"u", "undo the last spawn or analysis"},
    {"l", "create, edit or delete a label"},
    {"i", "import labels from a VICE, ld65, 64tass, ACME or KickAssembler file"},
    {"f", "save or load the project (with its comments), export source or text"},
    {"D", "list the labels"},
    {"S", "list the class ranges"},
    {"T", "check the lookup of every label"},
    {"?", "this list of keys"},
    {"Esc", "end MORVA (with unsaved work: Esc twice)"},
};
const size_t kHelpLineCount = sizeof kHelpLines / sizeof kHelpLines[0];

std::string helpLineText(const HelpLine& line) {
  std::string key = line.key;
  key.resize(kKeyWidth, ' ');
  return key + ": " + line.action;
}

void showHelp(Workspace& ws) {
  Console& con = ws.console;
  con.clearScreen();
  con.setColor(kColourText);
  for (size_t i = 0; i < kHelpLineCount; ++i) con.writeLine(helpLineText(kHelpLines[i]));
  con.writeLine();
  con.writeLine("Press any key...");
  con.waitKey();
}

}  // namespace morva
