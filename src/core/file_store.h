// Whole-file reads and replacing writes for the files MORVA keeps: the
// project, its comments, the undo file and the exports.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "core/input_files.h"
#include "core/regular_file.h"
#include "core/workspace.h"

namespace morva {

// The reason replaceFile gives for a target without any write permission.
inline constexpr char kReadOnlyReason[] = "read-only";

// Writes bytes to a new file of a unique name beside `path` (beside the
// file a symbolic link leads to, for a link), syncs it and renames it over
// that file, so an existing file is either replaced whole or left as it
// was.  The new file takes the old one's permission bits (and owner, where
// that is allowed); a new one follows the umask.  A target that is not a
// regular file, or has no write permission bit set (kReadOnlyReason), is
// refused.  On failure returns false with the reason; no temporary file is
// left behind.
// `beforeRename`, when given, runs on the written and synced temporary
// file's descriptor just before the rename (the undo file is locked there,
// so that it is never under its name unlocked); false with a reason stops
// the replacement.
using BeforeRename = std::function<bool(int fd, std::string& reason)>;
bool replaceFile(const std::string& path, const std::string& bytes, std::string& reason,
                 const BeforeRename& beforeRename = {});

// replaceFile for a file made anew from others (an export's source), written
// the way an assembler writes its output: replaced whole just the same, but
// not waited for on the disk, which costs a short run more than all of its
// disassembly.  A power cut soon after may leave the old file or, on some
// file systems, an empty one; the project it is made from is synced.
bool replaceOutput(const std::string& path, const std::string& bytes, std::string& reason);

// Why replaceFile and replaceOutput would refuse `path` before they write
// anything (the reason they would give: not a regular file, read-only, a
// folder that is missing or closed to writing), or empty; for a check
// before long work, which the write itself makes again.
std::string replaceRefusal(const std::string& path);

// The temporary name for a file named `base` (no folder): the name, cut to
// leave room, plus ".tmp" and `unique`; never longer than a file name may be
// when base itself is not.
std::string temporaryName(const std::string& base, const std::string& unique);

// How a failed write of `path` is told: "PATH is read-only", or `lead`
// followed by "PATH: reason".
std::string writeFailureText(const std::string& lead, const std::string& path, const std::string& reason);

// What follows the refusal on row 48.
inline constexpr char kNothingSaved[] = "; nothing saved";

// A file a command is about to write, and in what role.
struct PlannedWrite {
  std::string path;
  FileRole role;
};

// Why the command may write none of `writes`: "NAME is the program file"
// for the first one that would take the place of a file this run read
// (core/input_files), or empty when all may be written.
std::string overwriteRefusal(const Workspace& ws, const std::vector<PlannedWrite>& writes);

}  // namespace morva
