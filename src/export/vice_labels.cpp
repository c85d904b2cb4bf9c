#include "export/vice_labels.h"

#include "text/hex.h"
#include "export/label_names.h"

namespace morva {

namespace {

// The monitor's addresses are written in lower-case hex.
std::string lowerHex4(int32_t value) {
  std::string digits = hex4(value);
  for (char& ch : digits) {
    if (ch >= 'A' && ch <= 'F') ch = static_cast<char>(ch - 'A' + 'a');
  }
  return digits;
}

}  // namespace

std::string viceLabels(const Program& program) {
  const std::vector<ExportName> names = exportNames(program.labels, dialect64tass());
  std::string out;
  for (size_t i = 0; i < names.size(); ++i) {
    out += "al C:" + lowerHex4(program.labels.records[i].address) + " ." + names[i].name + "\n";
  }
  return out;
}

}  // namespace morva
