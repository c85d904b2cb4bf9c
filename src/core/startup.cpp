#include "core/startup.h"

namespace morva {

std::string joinArguments(int argc, char** argv) {
  std::string line;
  for (int i = 1; i < argc; ++i) {
    if (!line.empty()) line += ' ';
    line += argv[i];
  }
  const size_t first = line.find_first_not_of(' ');
  return first == std::string::npos ? std::string() : line.substr(first);
}

int runMorva(Workspace& ws) {
  ws.console.writeLine("MORVA  C=64 Native Binary (intelligent?) Disassembler");
  return kExitOk;
}

}  // namespace morva
