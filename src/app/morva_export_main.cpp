// morva-export: MORVA from scripts, without a terminal.
#include <unistd.h>

#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "app/export_run.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  try {
    return morva::runExport(args, std::cout, std::cerr, isatty(STDERR_FILENO) != 0);
  } catch (const std::exception& error) {
    std::cerr << "morva-export: internal error: " << error.what() << "\n";
    return morva::kExportInternalError;
  }
}
