#include "commands/open_library.h"

#include <cstdio>
#include <filesystem>

#include "core/fatal.h"

namespace stotab {

std::unique_ptr<TextFile> openLibrary(const std::string& library, std::string_view command) {
  std::string problem;
  std::error_code error;
  if (std::filesystem::is_directory(library, error)) {
    problem = "is a directory";
  } else {
    try {
      return std::make_unique<TextFile>(library, TextFile::Mode::Read);
    } catch (const FatalError& fatal) {
      problem = fatal.cause();
    }
  }
  std::fprintf(stderr, "stotab %.*s: %s: %s\n", static_cast<int>(command.size()), command.data(),
               library.c_str(), problem.c_str());
  return nullptr;
}

}  // namespace stotab
