#include "core/input_files.h"

#include <algorithm>
#include <array>

#include "core/loader.h"
#include "core/regular_file.h"
#include "core/workspace.h"

namespace morva {

namespace {

constexpr std::array<std::string_view, 6> kRoleNames = {
    "the program file", "the project file", "the project's comment file", "the project's region file",
    "the label file", "an output",
};

}  // namespace

std::string_view roleName(FileRole role) { return kRoleNames[static_cast<size_t>(role)]; }

const InputFile* inputAt(const std::vector<InputFile>& inputs, const std::string& path, FileRole writing) {
  for (const InputFile& input : inputs) {
    if (input.role == writing && writing != FileRole::kProgram) continue;
    if (isSameFile(path, input.path)) return &input;
  }
  return nullptr;
}

std::vector<InputFile> runInputs(const Workspace& ws) {
  std::vector<InputFile> inputs = {{FileRole::kProgram, programFilePath(typedProgramName(ws))}};
  inputs.insert(inputs.end(), ws.inputFiles.begin(), ws.inputFiles.end());
  return inputs;
}

void rememberInput(Workspace& ws, FileRole role, const std::string& path) {
  const bool known = std::any_of(ws.inputFiles.begin(), ws.inputFiles.end(),
                                 [&](const InputFile& input) { return input.role == role && input.path == path; });
  if (!known) ws.inputFiles.push_back({role, path});
}

}  // namespace morva
