// Keeps two MORVAs in one folder from sharing the undo file: a run holds
// the file it wrote with an exclusive flock from its spawn until its undo
// deletes the file or the run ends, and undoes only while the file under
// the name is still the one it wrote.
#pragma once

#include <string>

#include "core/held_file.h"

namespace morva {

enum class NameClaim {
  kTaken,   // the file under the name is locked by this run now
  kInUse,   // another run (another open of the file) holds its lock
  kFailed,  // the name cannot be opened; the reason says why
};

// Locks the file now under `path` (an empty file is created when there is
// none, so that two runs starting at once meet on one file) and keeps it
// in `claim`, so that no other run takes the name while this one replaces
// the file.  `created` tells whether the empty file was made here.
NameClaim claimName(const std::string& path, HeldFile& claim, bool& created, std::string& reason);

// Whether `held` is the file now under `path` (same device and inode).
bool holdsName(const HeldFile& held, const std::string& path);

// The step before the rename of replaceFile: locks the written temporary
// file and keeps a descriptor of it in `held`, so that the file is locked
// from the moment it appears under its name.
bool lockWritten(int fd, HeldFile& held, std::string& reason);

// Records the identity the held file has now (after writing and renaming).
bool recordWritten(HeldFile& held, std::string& reason);

enum class WrittenCheck {
  kSame,     // the file under the name is the one held, unchanged
  kChanged,  // another file, or the held one written since
  kMissing,  // nothing readable under the name; the reason says why
};

// Compares the file under `path` with what `held` recorded when written.
WrittenCheck checkWritten(const HeldFile& held, const std::string& path, std::string& reason);

}  // namespace morva
