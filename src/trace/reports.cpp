#include "trace/reports.h"

#include "trace/labels.h"

namespace morva {

namespace {

// The 16-character name of a class code.  A project file may bring codes
// above 15, which have no name of their own; they read as "Unknown".
const std::string& rangeClassName(ByteClass code) {
  return className(code <= kClassUnknown ? int{code} : int{kClassUnknown});
}

}  // namespace

void showClassRanges(Workspace& ws) {
  Console& con = ws.console;
  ByteClass current = readClass(ws, ws.program.startAddress);
  con.write(hex4(ws.program.startAddress));
  for (int64_t a = ws.program.startAddress; a <= ws.program.endAddress; ++a) {
    const ByteClass c = readClass(ws, static_cast<int32_t>(a));
    if (c == current) continue;
    con.write(" - " + hex4(static_cast<int32_t>(a - 1)) + ": ");
    con.writeLine(rangeClassName(current));
    current = c;
    con.write(hex4(static_cast<int32_t>(a)));
  }
  con.write(" - " + hex4(ws.program.endAddress) + ": ");
  con.writeLine(rangeClassName(current));
}

void showLabels(Workspace& ws) {
  const LabelTable& table = ws.program.labels;
  const int32_t count = labelCount(table);
  for (int32_t i = 0; i < count; ++i) {
    const LabelRecord& record = table.records[static_cast<size_t>(i)];
    ws.console.write(hex4(record.address) + ": ");
    ws.console.writeLine(std::string(record.name.data(), record.name.size()));
  }
}

void showLabelLookups(Workspace& ws) {
  Console& con = ws.console;
  const LabelTable& table = ws.program.labels;
  const int32_t count = labelCount(table);
  for (int32_t i = 0; i < count; ++i) {
    const int32_t address = table.records[static_cast<size_t>(i)].address;
    con.writeNumber(i);
    con.write(" ");
    con.write(hex4(address));
    con.write(":");
    const int32_t r = findLabelByAddress(table, address);
    con.writeNumber(r);
    if (r != -1) {
      con.writeLine(hex4(table.records[static_cast<size_t>(r)].address));
    } else {
      con.writeLine("????");
    }
  }
  con.waitKey();
}

}  // namespace morva
