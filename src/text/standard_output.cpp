#include "text/standard_output.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "text/exit_status.h"

namespace morva {

int statusAfterOutput(const char* program, int status) {
  errno = 0;
  const bool outFailed = std::fflush(stdout) != 0 || std::ferror(stdout) != 0;
  const int reason = errno;
  if (outFailed) {
    std::fprintf(stderr, "%s: cannot write to standard output%s%s\n", program, reason != 0 ? ": " : "",
                 reason != 0 ? std::strerror(reason) : "");
  }
  const bool errFailed = std::fflush(stderr) != 0 || std::ferror(stderr) != 0;
  if ((outFailed || errFailed) && status == kExitOk) return kExitOutputFailed;
  return status;
}

}  // namespace morva
