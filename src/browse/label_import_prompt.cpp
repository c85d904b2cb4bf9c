#include "browse/label_import_prompt.h"

#include <string>

#include "browse/prompt.h"
#include "trace/label_import.h"

namespace morva {

void importLabelsPrompt(Workspace& ws) {
  Console& con = ws.console;
  con.setColor(kColourText);
  clearPromptRow(con);
  const std::string file = con.readLine("Import labels from: ");
  if (file.empty()) return;
  std::string message;
  importLabelFile(ws.labels, file, message);
  showMessage(ws, message);
}

}  // namespace morva
