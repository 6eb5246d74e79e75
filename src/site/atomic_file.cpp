#include "site/atomic_file.h"

#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <system_error>

namespace stotab {

namespace {

// A name in the target's folder that no other write uses: the process and a
// count within it.
std::filesystem::path temporaryName(const std::filesystem::path& file) {
  static std::atomic<unsigned long> count{0};
  std::string name = ".";
  name += file.filename().string();
  name += '.';
  name += std::to_string(::getpid());
  name += '.';
  name += std::to_string(++count);
  name += ".tmp";
  return file.parent_path() / name;
}

[[noreturn]] void fail(const std::filesystem::path& file, const std::string& cause) {
  throw OutputError(file.string() + ": " + cause);
}

}  // namespace

void writeFileAtomically(const std::filesystem::path& file, std::string_view bytes) {
  const std::filesystem::path temporary = temporaryName(file);
  std::FILE* stream = std::fopen(temporary.c_str(), "wb");
  if (stream == nullptr) fail(file, std::strerror(errno));
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), stream) == bytes.size() &&
                       std::fflush(stream) == 0;
  const int writeError = errno;
  const bool closed = std::fclose(stream) == 0;
  std::error_code ignored;
  if (!written || !closed) {
    std::filesystem::remove(temporary, ignored);
    fail(file, std::strerror(written ? errno : writeError));
  }
  std::error_code error;
  std::filesystem::rename(temporary, file, error);
  if (error) {
    std::filesystem::remove(temporary, ignored);
    fail(file, error.message());
  }
}

void createFolder(const std::filesystem::path& folder) {
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  if (error) fail(folder, error.message());
  if (!std::filesystem::is_directory(folder, error)) fail(folder, "not a directory");
}

}  // namespace stotab
