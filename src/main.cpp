#include <memory>

#include "core/curses_backend.h"
#include "core/startup.h"

int main(int argc, char** argv) {
  auto ws = std::make_unique<morva::Workspace>();
  ws->commandLine = morva::joinArguments(argc, argv);
  auto backend = morva::makeCursesBackend();
  ws->console.attach(backend.get());
  return morva::runMorva(*ws);
}
