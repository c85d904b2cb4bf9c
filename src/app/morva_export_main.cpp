// morva-export: MORVA from scripts, without a terminal.
#include <unistd.h>

#include <csignal>
#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "app/export_run.h"

int main(int argc, char** argv) {
  // A write past the file-size limit (ulimit -f) fails with EFBIG and is
  // reported, instead of ending the program half-way through a file.
  std::signal(SIGXFSZ, SIG_IGN);
  std::vector<std::string> args(argv + 1, argv + argc);
  try {
    return morva::runExport(args, std::cout, std::cerr, isatty(STDERR_FILENO) != 0);
  } catch (const std::exception& error) {
    std::cerr << "morva-export: internal error: " << error.what() << "\n";
    return morva::kExportInternalError;
  }
}
