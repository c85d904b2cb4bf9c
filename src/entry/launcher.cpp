#include "entry/launcher.h"

#include <algorithm>
#include <string>

#include "entry/entry_points.h"
#include "trace/labels.h"
#include "trace/reports.h"

namespace morva {

namespace {

constexpr uint8_t kTokenSys = 0x9E;

// No walk over memory may go round the 64 KiB more than once: memory that is
// all BASIC, all digits or all blanks must not keep the scan going for ever.
constexpr int32_t kWalkLimit = kAddressSpace;

bool isDigitByte(uint8_t b) { return b >= '0' && b <= '9'; }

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
      while (p < limit && (byteAt(p) == '(' || byteAt(p) == ' ')) ++p;
      std::string digits;
      while (p < limit && isDigitByte(byteAt(p))) {
        digits += static_cast<char>(byteAt(p));
        ++p;
      }
      while (p < limit && (byteAt(p) == ' ' || byteAt(p) == ')')) ++p;
      if (digits.empty()) {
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
