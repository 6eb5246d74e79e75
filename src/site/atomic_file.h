#pragma once
// Files that are complete or absent: written under a temporary name in the
// target's folder, then renamed over the target. An interrupted or failed
// write never leaves a cut-short file under the target's name.

#include <filesystem>
#include <stdexcept>
#include <string_view>

namespace stotab {

// An output that cannot be written; what() is "PATH: cause".
class OutputError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Writes `bytes` to `file`, replacing what it held. Throws OutputError.
void writeFileAtomically(const std::filesystem::path& file, std::string_view bytes);

// Creates `folder` and its parents where missing. Throws OutputError.
void createFolder(const std::filesystem::path& folder);

}  // namespace stotab
