#include "entry/launcher.h"

#include <algorithm>
#include <string>

#include "core/basic_text.h"
#include "entry/entry_points.h"
#include "trace/labels.h"
#include "trace/reports.h"

namespace morva {

namespace {

// No walk over memory may go round the 64 KiB more than once: memory that is
// all BASIC, all digits or all blanks must not keep the scan going for ever.
constexpr int32_t kWalkLimit = kAddressSpace;

bool isDigitByte(uint8_t b) { return b >= '0' && b <= '9'; }

bool isOperatorByte(uint8_t b) { return b >= 0xAA && b <= 0xAD; }  // + - * /

// The address of a SYS whose text from `from` on is an expression (say
// PEEK(43)+256*PEEK(44)+26), read as after the program's LOAD: BASIC's
// start at $0801 and its end after the program in $2B-$2E; the end of the
// expression in `end`.
std::optional<uint16_t> sysExpressionAddress(const Workspace& ws, int64_t from, int64_t& end) {
  ByteMap loaded = ws.program.memory;
  const int32_t after = wrapAddress(ws.program.endAddress + 1);
  loaded[0x2B] = 0x01;
  loaded[0x2C] = 0x08;
  loaded[0x2D] = static_cast<uint8_t>(after);
  loaded[0x2E] = static_cast<uint8_t>(after >> 8);
  const BasicMemory memory{loaded.data()};
  const std::optional<BasicNumber> number = evaluateBasicExpression(memory, static_cast<uint32_t>(from & 0xFFFF));
  if (!number) return std::nullopt;
  end = from + ((number->end - static_cast<uint32_t>(from)) & 0xFFFF);
  return basicAddress(number->value);
}

void announceLine(Console& con, int32_t number) {
  con.write("Line");
  con.writeNumber(number);
  con.writeLine("...");
}

}  // namespace

namespace {

// Marks the launcher from s on as BASIC up to its end flag 00 00 00, with
// the class runs drawn below the heading as they grow.  False when the
// flag is not there before the end of the program.
bool markToEndFlag(Workspace& ws, int32_t s) {
  Console& con = ws.console;
  con.writeLine();
  con.writeLine("Scanning for end of BASIC launcher...");
  const int row = con.cursorRow();
  // Past 64 KiB + 2 bytes every triple of the image has been looked at once.
  const int64_t last = std::min<int64_t>(ws.program.endAddress, int64_t{s} + kWalkLimit + 2);
  for (int64_t q = s; q <= last; ++q) {
    const int32_t p = static_cast<int32_t>(q & 0xFFFF);
    setClass(ws, p, kClassBasic);
    const bool found = readByte(ws, p - 2) == 0 && readByte(ws, p - 1) == 0 && readByte(ws, p) == 0;
    // The class runs below the heading are drawn afresh as the BASIC run
    // grows: for every frame the terminal shows, and for the last byte.
    if (found || q == last || con.frameDue()) {
      con.locate(row, 1);
      for (const std::string& classRow : classRangeRows(ws.program)) con.writeLine(classRow);
      con.flush();
    }
    if (found) return true;
  }
  return false;
}

// Every SYS token in the BASIC lines from s on that a decimal number
// follows is an entry point.
void addSysEntries(Workspace& ws, int32_t s) {
  Console& con = ws.console;
  con.writeLine();
  con.writeLine("Scanning for SYS entry points...");
  const size_t entriesBefore = ws.program.entryPoints.size();
  announceLine(con, readWord(ws, s + 2));
  int64_t p = int64_t{s} + 4;
  const int64_t walkEnd = int64_t{s} + kWalkLimit;
  auto byteAt = [&ws](int64_t a) { return readByte(ws, static_cast<int32_t>(a & 0xFFFF)); };
  auto classAt = [&ws](int64_t a) { return readClass(ws, static_cast<int32_t>(a & 0xFFFF)); };
  while (p < walkEnd && classAt(p) == kClassBasic) {
    if (byteAt(p) == kTokenSys) {
      con.write("  SYS command found at $");
      con.writeLine(hex4(static_cast<int32_t>(p & 0xFFFF)));
      const int64_t limit = p + kWalkLimit;
      ++p;
      const int64_t expressionStart = p;
      while (p < limit && (byteAt(p) == '(' || byteAt(p) == ' ')) ++p;
      std::string digits;
      while (p < limit && isDigitByte(byteAt(p))) {
        digits += static_cast<char>(byteAt(p));
        ++p;
      }
      while (p < limit && (byteAt(p) == ' ' || byteAt(p) == ')')) ++p;
      // Digits alone are the address as typed; anything else is an
      // expression, taken when it gives an address.
      int64_t expressionEnd = p;
      const std::optional<uint16_t> computed =
          digits.empty() || isOperatorByte(byteAt(p)) ? sysExpressionAddress(ws, expressionStart, expressionEnd)
                                                      : std::nullopt;
      if (computed) {
        p = expressionEnd;
        std::string text = listedBasicText(BasicMemory{ws.program.memory.data()},
                                           static_cast<uint32_t>(expressionStart), static_cast<uint32_t>(p));
        while (!text.empty() && text.front() == ' ') text.erase(0, 1);
        while (!text.empty() && text.back() == ' ') text.pop_back();
        con.write("  Entry point found as $" + hex4(*computed) + " (");
        con.write(text);
        con.writeLine(")");
        addEntryPoint(ws, *computed, text);
      } else if (digits.empty()) {
        con.write("ERROR:  No SYS address found.  '");
        con.write(std::string(1, static_cast<char>(byteAt(p))));
        con.writeLine("' found instead.");
      } else {
        // Leading zeros aside, more than five digits is beyond $FFFF anyway.
        const size_t firstDigit = std::min(digits.find_first_not_of('0'), digits.size());
        const std::string significant = digits.substr(firstDigit);
        const int32_t value = significant.size() > 5 ? kAddressSpace
                              : significant.empty()  ? 0
                                                     : std::stoi(significant);
        if (value < kAddressSpace) {
          con.write("  Entry point found as $" + hex4(value) + " (");
          con.write(digits);
          con.writeLine(")");
        }
        addEntryPoint(ws, value, digits);
      }
    } else {
      ++p;
    }
    // End of a line: the next one follows when its header lies in the launcher.
    if (byteAt(p) == 0 && classAt(p + 3) == kClassBasic && classAt(p + 4) == kClassBasic) {
      announceLine(con, readWord(ws, static_cast<int32_t>((p + 3) & 0xFFFF)));
      p += 5;
    }
  }
  if (ws.program.entryPoints.size() == entriesBefore) {
    con.writeLine("ERROR:  No SYS command found in BASIC segment.");
  }
}

}  // namespace

int32_t launcherQuestionAddress(const Program& program) {
  constexpr int32_t kBasicStart = 0x0801;  // where the C64 keeps its BASIC program
  constexpr int32_t kLineHeader = 4;       // link and line number
  if (program.startAddress == kBasicStart) return kBasicStart;
  if (program.startAddress != kBasicStart - 1 || program.endAddress < kBasicStart + kLineHeader) return -1;
  const int32_t link = readWord(program, kBasicStart);
  const bool line = readByte(program, kBasicStart - 1) == 0 && link > kBasicStart + kLineHeader &&
                    link + 1 <= program.endAddress;
  return line ? kBasicStart : -1;
}

std::optional<RunStop> scanLauncher(Workspace& ws) {
  const int32_t s = ws.launcherOption == kLauncherAtStart ? ws.program.startAddress : ws.launcherOption;
  addLabel(ws.program.labels, wrapAddress(s), "Launcher");
  if (!markToEndFlag(ws, s)) {
    Console& con = ws.console;
    const std::string error = "ERROR:  End flag of BASIC launcher not found (00 00 00)";
    // The same notice as Esc during a trace, with the reason kept above it
    // for the normal screen once the terminal is restored.
    con.writeLine(error);
    con.writeLine("STOP");
    return RunStop{error + "\nSTOP", kExitNoEndFlag};
  }
  addSysEntries(ws, s);
  return std::nullopt;
}

}  // namespace morva
