#include "commands/open_library.h"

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

}  // namespace stotab
