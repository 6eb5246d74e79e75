#include "driver/standard_output.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace stotab {

int finishStandardOutput(int status) {
  // An earlier refused write leaves the error flag, not always a reason.
  const bool failedBefore = std::ferror(stdout) != 0;
  errno = 0;
  int error = std::fflush(stdout) != 0 ? errno : 0;
  const bool flushed = !failedBefore && error == 0;
  errno = 0;
  // A closed standard output that was never written to is no failure.
  if (std::fclose(stdout) != 0 && error == 0 && !(flushed && errno == EBADF)) error = errno;
  if ((!failedBefore && error == 0) || status != 0) return status;
  std::fputs("stotab: write error on standard output", stderr);
  if (error != 0) {
    std::fputs(": ", stderr);
    std::fputs(std::strerror(error), stderr);
  }
  std::fputs("\n", stderr);
  return 1;
}

}  // namespace stotab
