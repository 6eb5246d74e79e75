/*
 * Opens a library by name and builds the messages about one that has no entries or changed.
 * tryOpenLibrary does the opening and reports failure as null plus a cause that leaves out the
 * library's name; openLibrary puts the name in front and throws. The check for lone CRs opens the
 * path again on its own descriptor, apart from the TextFile.
 */
#include "commands/open_library.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "commands/command.h"
#include "commands/command_error.h"
#include "core/fatal.h"

namespace stotab {

std::unique_ptr<TextFile> tryOpenLibrary(const std::string& library, std::string& problem) {
  if (isStandardInput(library)) {
    try {
      return std::make_unique<TextFile>(kStandardInputPath, TextFile::Mode::Read);
    } catch (const FatalError& fatal) {
      problem = "standard input: " + fatal.cause();
      return nullptr;
    }
  }
  std::error_code error;
  // With the error_code overload a failed lookup gives false instead of throwing, so a missing
  // path falls through to the open below, which supplies the cause.
  if (std::filesystem::is_directory(library, error)) {
    problem = "is a directory";
    return nullptr;
  }
  try {
    return std::make_unique<TextFile>(library, TextFile::Mode::Read);
  } catch (const FatalError& fatal) {
    problem = fatal.cause();
    return nullptr;
  }
}

std::unique_ptr<TextFile> openLibrary(const std::string& library) {
  std::string problem;
  std::unique_ptr<TextFile> file = tryOpenLibrary(library, problem);
  if (!file) throw CommandError(kExitFiles, library + ": " + problem);
  return file;
}

namespace {

// Whether the start of a regular file has a CR that no LF follows. Devices
// and pipes are not read again.
bool hasLoneCarriageReturn(const std::string& library) {
  // O_NONBLOCK keeps the open from waiting for a writer on a FIFO, which fstat then rules out.
  const int fd = ::open(libraryPath(library).c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat status {};
  bool found = false;
  if (::fstat(fd, &status) == 0 && S_ISREG(status.st_mode)) {
    char buffer[64 * 1024];
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    // The last byte read is not judged, as its successor is unknown: "ab\rc" counts, "ab\r" does
    // not. An empty or failed read skips the loop.
    for (ssize_t i = 0; i + 1 < got && !found; ++i) found = buffer[i] == '\r' && buffer[i + 1] != '\n';
  }
  ::close(fd);
  return found;
}

}  // namespace

std::string loneCarriageReturnNote(const std::string& library) {
  if (!hasLoneCarriageReturn(library)) return {};
  return " (its lines end with a CR alone, which is not a line end here: the whole file "
         "reads as its title line; convert the line ends to LF or CR LF)";
}

std::string noEntriesMessage(const std::string& library) {
  return library + ": no entries" + loneCarriageReturnNote(library);
}

std::string changedMessage(const std::string& library) {
  return library + ": changed while it was read";
}

}  // namespace stotab
