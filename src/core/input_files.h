// The files a run reads, each with what it is to the run, so that nothing
// the run writes takes the place of one of them (through a link too).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace morva {

struct Workspace;

// What a file read is to the run, and what a file written is: a write in
// the role of a file read may replace it (the project saved over the
// project it was loaded from), every other write may not.
enum class FileRole : uint8_t {
  kProgram,   // the program file or the disk image it comes from
  kProject,   // a project file
  kComments,  // a project's comment file
  kRegions,   // a project's region file
  kLabels,    // a label file imported
  kOutput,    // an export, the undo file: never a file read
};

// How a message names a file of the role: "the program file", ...
std::string_view roleName(FileRole role);

struct InputFile {
  FileRole role;
  std::string path;  // as given
};

// The first of `inputs` that `path` is as well (the same device and inode,
// following symbolic links), skipping inputs of the role `writing`, which
// a file written in that role may replace; nullptr when there is none.
// The program file is never skipped.
const InputFile* inputAt(const std::vector<InputFile>& inputs, const std::string& path, FileRole writing);

// Every file this run read: its program file (the disk image of
// IMAGE:NAME) and the project, comment and label files it loaded.
std::vector<InputFile> runInputs(const Workspace& ws);

// Notes a file the run has read (once for each name).
void rememberInput(Workspace& ws, FileRole role, const std::string& path);

}  // namespace morva
