#include "export/vice_labels.h"

#include "export/label_names.h"

namespace morva {

std::string viceLabels(const Workspace& ws) {
  const std::vector<ExportName> names = exportNames(ws.labels, dialect64tass());
  std::string out;
  for (size_t i = 0; i < names.size(); ++i) {
    out += "al C:" + lowerCase(hex4(ws.labels.records[i].address)) + " ." + names[i].name + "\n";
  }
  return out;
}

}  // namespace morva
