/*
 * Opens a library for reading, and reports a directory or a FatalError from the opening through
 * `problem` and a null pointer instead of an exception.
 */
#include "commands/library_file.h"

#include <filesystem>

#include "core/fatal.h"

namespace stotab {

std::unique_ptr<TextFile> openLibrary(const std::string& name, std::string& problem) {
  std::error_code error;
  if (std::filesystem::is_directory(name, error)) {
    problem = "is a directory";
    return nullptr;
  }
  try {
    return std::make_unique<TextFile>(name, TextFile::Mode::Read);
  } catch (const FatalError& failure) {
    problem = failure.cause();
    return nullptr;
  }
}

}  // namespace stotab
