#include "browse/label_import_prompt.h"

#include <string>

#include "browse/prompt.h"
#include "text/cp437.h"
#include "core/input_files.h"
#include "trace/label_import.h"

namespace morva {

void importLabelsPrompt(Workspace& ws) {
  Console& con = ws.console;
  con.setColor(kColourText);
  clearPromptRow(con);
  // The file of the name as typed (UTF-8); the screen shows code page 437.
  const std::string file = con.readTypedLine("Import labels from: ").text;
  if (file.empty()) return;
  std::string message;
  if (importLabelFile(ws.program.labels, file, message)) rememberInput(ws, FileRole::kLabels, file);
  showMessage(ws, utf8ToCp437(message));
}

}  // namespace morva
