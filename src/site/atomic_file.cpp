/*
 * Writes output to a temporary file beside the target and renames it into place once the bytes are
 * flushed and the stream is closed. An AtomicFile is constructed, written to as often as needed,
 * then committed once; destroyed before that, it removes its temporary file. A non-null stream_
 * means that there is still a file to clean up. Failures are thrown as OutputError and name the
 * target, not the temporary file.
 */
#include "site/atomic_file.h"

#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <system_error>
#include <utility>

namespace stotab {

namespace {

// A name in the target's folder that no other write uses: the process and a
// count within it.
std::filesystem::path temporaryName(const std::filesystem::path& file) {
  static std::atomic<unsigned long> count{0};
  // In process 71 the first write, to "a/x.svg", goes through "a/.x.svg.71.1.tmp". Staying in the
  // same folder keeps both names on one file system, which rename needs.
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

AtomicFile::AtomicFile(const std::filesystem::path& file)
    : file_(file), temporary_(temporaryName(file)) {
  stream_ = std::fopen(temporary_.c_str(), "wb");
  if (stream_ == nullptr) fail(file_, std::strerror(errno));
}

AtomicFile::~AtomicFile() {
  if (stream_ == nullptr) return;
  std::fclose(stream_);
  std::error_code ignored;
  std::filesystem::remove(temporary_, ignored);
}

void AtomicFile::write(std::string_view bytes) {
  if (std::fwrite(bytes.data(), 1, bytes.size(), stream_) != bytes.size())
    fail(file_, std::strerror(errno));
}

void AtomicFile::commit() {
  const bool flushed = std::fflush(stream_) == 0;
  // Saved at once, because fclose may overwrite errno.
  const int flushError = errno;
  // Cleared before anything can throw, so that the destructor does not close the stream a second
  // time.
  std::FILE* stream = std::exchange(stream_, nullptr);
  const bool closed = std::fclose(stream) == 0;
  std::error_code ignored;
  if (!flushed || !closed) {
    const int error = flushed ? errno : flushError;
    std::filesystem::remove(temporary_, ignored);
    fail(file_, std::strerror(error));
  }
  std::error_code error;
  std::filesystem::rename(temporary_, file_, error);
  if (error) {
    std::filesystem::remove(temporary_, ignored);
    fail(file_, error.message());
  }
}

void writeFileAtomically(const std::filesystem::path& file, std::string_view bytes) {
  AtomicFile atomic(file);
  atomic.write(bytes);
  atomic.commit();
}

void createFolder(const std::filesystem::path& folder) {
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  if (error) fail(folder, error.message());
  if (!std::filesystem::is_directory(folder, error)) fail(folder, "not a directory");
}

}  // namespace stotab
