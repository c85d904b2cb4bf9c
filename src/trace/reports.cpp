#include "trace/reports.h"

#include "trace/labels.h"

namespace morva {

namespace {

// The 16-character name of a class code.  A project file may bring codes
// above 15, which have no name of their own; they read as "Unknown".
const std::string& rangeClassName(ByteClass code) {
  return className(code <= kClassUnknown ? int{code} : int{kClassUnknown});
}

std::string rangeRow(int32_t first, int32_t last, ByteClass code) {
  return hex4(first) + " - " + hex4(last) + ": " + rangeClassName(code);
}

std::string nameOf(const LabelRecord& record) { return std::string(record.name.data(), record.name.size()); }

}  // namespace

std::vector<std::string> classRangeRows(const Program& program) {
  std::vector<std::string> rows;
  int32_t first = program.startAddress;
  ByteClass current = readClass(program, first);
  for (int64_t a = program.startAddress; a <= program.endAddress; ++a) {
    const ByteClass c = readClass(program, static_cast<int32_t>(a));
    if (c == current) continue;
    rows.push_back(rangeRow(first, static_cast<int32_t>(a - 1), current));
    current = c;
    first = static_cast<int32_t>(a);
  }
  rows.push_back(rangeRow(first, program.endAddress, current));
  return rows;
}

std::vector<std::string> labelRows(const LabelTable& table) {
  std::vector<std::string> rows;
  const int32_t count = labelCount(table);
  for (int32_t i = 0; i < count; ++i) {
    const LabelRecord& record = table.records[static_cast<size_t>(i)];
    rows.push_back(hex4(record.address) + ": " + nameOf(record));
  }
  return rows;
}

std::vector<std::string> labelLookupRows(const LabelTable& table) {
  std::vector<std::string> rows;
  const int32_t count = labelCount(table);
  for (int32_t i = 0; i < count; ++i) {
    const int32_t address = table.records[static_cast<size_t>(i)].address;
    const int32_t r = findLabelByAddress(table, address);
    rows.push_back(numberText(i) + " " + hex4(address) + ":" + numberText(r) +
                   (r != -1 ? hex4(table.records[static_cast<size_t>(r)].address) : "????"));
  }
  return rows;
}

}  // namespace morva
