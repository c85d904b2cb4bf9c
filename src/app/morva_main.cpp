// MORVA: the command line in, the curses terminal attached, the run started.
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <exception>
#include <memory>

#include "terminal/curses_backend.h"
#include "app/startup.h"
#include "text/standard_output.h"

int main(int argc, char** argv) {
  // A write past the file-size limit (ulimit -f) fails with EFBIG and is
  // reported as a full disk is, instead of ending MORVA with the work lost.
  std::signal(SIGXFSZ, SIG_IGN);
  auto ws = std::make_unique<morva::Workspace>();
  ws->commandLine = morva::joinArguments(argc, argv);
  // Only the usage text ("-?", "--help") works without a terminal;
  // everything else draws the 80x50 screen and reads the keyboard.
  if (!morva::printsTextOnly(ws->commandLine) && (isatty(STDIN_FILENO) == 0 || isatty(STDOUT_FILENO) == 0)) {
    std::fprintf(stderr,
                 "morva: standard input and output must be a terminal (80x50 or larger);\n"
                 "only \"morva -?\" and \"morva --help\" (the usage text) run without one.\n");
    return morva::kExitNoTerminal;
  }
  auto backend = morva::makeCursesBackend();
  ws->console.attach(backend.get());
  int status = morva::kExitOk;
  try {
    status = morva::runMorva(*ws);
  } catch (const std::exception& error) {
    // Never leave the terminal in screen mode, whatever went wrong.
    backend->stop(std::string("morva: internal error: ") + error.what(), morva::kExitInternalError);
  }
  ws->console.attach(nullptr);
  backend.reset();  // ends curses: the terminal is as it was before
  return morva::statusAfterOutput("morva", status);
}
