#include "browse/help.h"

#include <string>

namespace morva {

namespace {
constexpr size_t kKeyWidth = 10;
}  // namespace

std::string helpLineText(const BrowserKey& key) {
  std::string name(key.name);
  name.resize(kKeyWidth, ' ');
  return name + ": " + std::string(key.help);
}

void showHelp(Workspace& ws) {
  Console& con = ws.console;
  con.clearScreen();
  con.setColor(kColourText);
  for (const BrowserKey& key : browserKeys()) con.writeLine(helpLineText(key));
  con.writeLine();
  con.writeLine("Press any key...");
  con.waitKey();
}

}  // namespace morva
