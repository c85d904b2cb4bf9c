#include "render/basic_row.h"

#include <string>

namespace morva {

const std::array<std::string_view, kBasicTokenCount> BasicTokenTable = {
    "END",   "FOR",  "NEXT", "DATA",  "INPUT#", "INPUT", "DIM",   "READ",   "LET",  "GOTO",
    "RUN",   "IF",   "RESTORE", "GOSUB", "RETURN", "REM", "STOP", "ON",    "WAIT", "LOAD",
    "SAVE",  "VERIFY", "DEF", "POKE",  "PRINT#", "PRINT", "CONT",  "LIST",  "CLR",  "CMD",
    "SYS",   "OPEN", "CLOSE", "GET",  "NEW",    "TAB(",  "TO",    "FN",     "SPC(", "THEN",
    "NOT",   "STEP", "+",    "-",     "*",      "/",     "^",     "AND",    "OR",   ">",
    "=",     "<",    "SGN",  "INT",   "ABS",    "USR",   "FRE",   "POS",    "SQR",  "RND",
    "LOG",   "EXP",  "COS",  "SIN",   "TAN",    "ATN",   "PEEK",  "LEN",    "STR$", "VAL",
    "ASC",   "CHR$", "LEFT$", "RIGHT$", "MID$", "GO"};

namespace {

constexpr uint8_t kPiGlyph = 227;  // code page 437 pi, for the C64's pi token $FF

// Writes the items of a line while they stay inside the listing rows; a
// line too long for the screen is cut there instead of scrolling the page.
class ClippedWriter {
 public:
  explicit ClippedWriter(Console& con) : con_(con) {}

  void write(const std::string& text) {
    if (clipped_ || text.empty()) return;
    const int column = con_.cursorColumn();
    const int len = static_cast<int>(text.size());
    const bool sameRow = column == 1 || column + len - 1 <= kColumns;
    const int firstRow = sameRow ? con_.cursorRow() : con_.cursorRow() + 1;
    const int lastRow = firstRow + (len - 1) / kColumns;
    if (lastRow > kListingLastRow) {
      clipped_ = true;
      return;
    }
    con_.write(text);
  }
  bool clipped() const { return clipped_; }

 private:
  Console& con_;
  bool clipped_ = false;
};

}  // namespace

int32_t drawBasicRow(Workspace& ws, PageState& state, int32_t address) {
  Console& con = ws.console;
  const int32_t a = address;

  // Header cut short after its first byte.
  if (readClass(ws, a + 1) != kClassBasic) {
    con.setColor(kColourText);
    con.write(hex2(readByte(ws, a)));
    con.setColor(kColourBasic);
    con.writeLine(" <Premature end>");
    return a + 1;
  }

  const int32_t link = readWord(ws, a);
  if (link == 0) {
    con.setColor(kColourBasic);
    con.write("(");
    con.setColor(kColourText);
    con.write("0000");
    con.setColor(kColourBasic);
    con.writeLine(")<End of BASIC program>");
    return a + 2;
  }

  ClippedWriter out(con);
  con.setColor(kColourBasic);
  out.write("(");
  con.setColor(kColourText);
  out.write(hex4(link));
  con.setColor(kColourBasic);
  out.write(")");
  con.setColor(kColourText);
  out.write(std::to_string(readWord(ws, a + 2)));
  out.write(" ");
  con.setColor(kColourBasic);

  // The text: the first byte always, then on while the next byte is not
  // the line's 0, is BASIC and lies inside the program.
  const int32_t first = a + 4;
  int32_t last = first;
  while (readByte(ws, last + 1) != 0 && readClass(ws, last + 1) == kClassBasic &&
         last + 1 <= ws.program.endAddress) {
    ++last;
  }

  for (int32_t p = first; p <= last && !out.clipped(); ++p) {
    const int t = readByte(ws, p);
    if (t == 255) {
      out.write(std::string(1, static_cast<char>(kPiGlyph)));
    } else if (t >= 128 && t <= 128 + kBasicTokenCount - 1) {
      con.setColor(kColourKeyword);
      out.write(std::string(BasicTokenTable[static_cast<size_t>(t - 128)]));
      con.setColor(kColourBasic);
    } else if (t < 32) {
      out.write("{");
      out.write(hex2(t));
      out.write("}");
    } else {
      out.write(std::string(1, static_cast<char>(t)));
    }
  }
  con.setColor(kColourBasic);

  // The line ran onto a second screen row.
  if (con.cursorColumn() < 24) ++state.rowCount;

  const int32_t after = last + 1;
  if (readClass(ws, after) != kClassBasic) {
    out.write(" <Premature end>");
    con.writeLine();
    return after;
  }
  con.writeLine();
  return after + 1;
}

}  // namespace morva
