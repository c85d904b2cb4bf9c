#include "export/vice_labels.h"

#include "export/label_names.h"

namespace morva {

std::string viceLabels(const Workspace& ws) {
  const std::vector<ExportName> names = exportNames(ws.labels, dialect64tass());
  std::string out;
  for (size_t i = 0; i < names.size(); ++i) {
    std::string digits = hex4(ws.labels.records[i].address);
    for (char& ch : digits) ch = static_cast<char>(ch >= 'A' ? ch - 'A' + 'a' : ch);
    out += "al C:" + digits + " ." + names[i].name + "\n";
  }
  return out;
}

}  // namespace morva
