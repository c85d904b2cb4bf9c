// The end of a run's standard output and standard error.
#pragma once

namespace morva {

// Flushes standard output and standard error.  A write to either that
// failed (now or earlier: a full disk, a closed pipe) is reported on
// standard error while that still works, as "PROGRAM: cannot write to
// standard output: REASON", and turns an exit status of 0 into 1; any other
// status stays as it was.
int statusAfterOutput(const char* program, int status);

}  // namespace morva
