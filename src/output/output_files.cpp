/*
 * Writes outputs so that a regular target is replaced by a rename and not edited in place.
 * Constructing an OutputFile follows links and picks the route: a temporary file, or a descriptor
 * opened on the device or pipe itself. Pieces pass through a buffer to that descriptor, and
 * OutputSet::commit() flushes the files, renames the temporary ones and closes what remains open.
 * Leaving before that runs discard() through the destructors.
 */
#include "output/output_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <system_error>
#include <utility>

#include "output/links.h"
#include "output/temporary_files.h"

namespace stotab {

namespace {

using output_detail::followLinks;

constexpr std::size_t kBufferBytes = 64 * 1024;

[[noreturn]] void fail(const std::filesystem::path& file, const std::string& cause) {
  throw OutputError(file.string() + ": " + cause);
}

// The permissions a new file gets: 0666 less the process's umask, read where
// it can be read without changing it (umask(2) sets as it reads, which would
// race with other threads creating files).
mode_t newFileMode() {
  // Computed once, so later umask changes are not seen; without a readable Umask line, 022 gives
  // 0644.
  static const mode_t mode = [] {
    mode_t mask = 022;
    if (std::FILE* status = std::fopen("/proc/self/status", "re")) {
      char line[256];
      while (std::fgets(line, sizeof line, status) != nullptr) {
        unsigned value = 0;
        if (std::sscanf(line, "Umask: %o", &value) == 1) {
          mask = static_cast<mode_t>(value);
          break;
        }
      }
      std::fclose(status);
    }
    return static_cast<mode_t>(0666 & ~mask);
  }();
  return mode;
}

// write may take only part of the data, so the loop continues from there; on false, errno holds
// the cause.
bool writeAll(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace

OutputFile::OutputFile(const std::filesystem::path& target) : target_(target) {
  std::string problem;
  if (!followLinks(target, final_, problem)) fail(target, problem);
  struct stat status {};
  const bool exists = ::stat(final_.c_str(), &status) == 0;
  if (!exists && errno != ENOENT) fail(target, std::strerror(errno));
  if (exists && (S_ISCHR(status.st_mode) || S_ISFIFO(status.st_mode))) {
    // Nothing to replace: the bytes go to the device or the pipe as written.
    do {
      fd_ = ::open(final_.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
    } while (fd_ < 0 && errno == EINTR);
    if (fd_ < 0) fail(target, std::strerror(errno));
    return;
  }
  if (exists && S_ISDIR(status.st_mode)) fail(target, "is a directory");
  if (exists && !S_ISREG(status.st_mode)) {
    fail(target, "is not a regular file, a character device or a FIFO");
  }
  fd_ = output_detail::createTemporary(final_, temporary_, slot_);
  if (fd_ < 0) fail(target, std::strerror(errno));
  // A replaced file keeps its permissions (and, where the process may, its owner).
  const mode_t mode = exists ? (status.st_mode & 07777) : newFileMode();
  // The owner is set before the mode because changing it can clear the set-user-ID and
  // set-group-ID bits. A refusal is ignored.
  if (exists && ::geteuid() == 0) {
    [[maybe_unused]] const int ignored = ::fchown(fd_, status.st_uid, status.st_gid);
  }
  if (::fchmod(fd_, mode) != 0) {
    // The destructor does not run when the constructor throws, so the temporary file is removed
    // here; errno is saved first because discard() makes system calls that may change it.
    const int error = errno;
    discard();
    fail(target, std::strerror(error));
  }
  buffer_.reserve(kBufferBytes);
}

OutputFile::~OutputFile() { discard(); }

void OutputFile::write(std::string_view bytes) {
  // With 60000 bytes held, a piece of 10000 would pass 65536, so the buffer is flushed before the
  // piece is added. A piece of 65536 or more skips the buffer.
  if (buffer_.size() + bytes.size() > kBufferBytes) {
    flush();
    if (bytes.size() >= kBufferBytes) {
      if (!writeAll(fd_, bytes.data(), bytes.size())) fail(target_, std::strerror(errno));
      return;
    }
  }
  buffer_.insert(buffer_.end(), bytes.begin(), bytes.end());
}

void OutputFile::flush() {
  const bool done = writeAll(fd_, buffer_.data(), buffer_.size());
  buffer_.clear();
  if (!done) fail(target_, std::strerror(errno));
}

void OutputFile::rename() {
  if (temporary_.empty()) return;
  if (::rename(temporary_.c_str(), final_.c_str()) != 0) fail(target_, std::strerror(errno));
  // Released only after the rename succeeded: on failure temporary_ and slot_ stay set, so
  // discard() can still remove the file.
  output_detail::releaseSlot(std::exchange(slot_, -1));
  temporary_.clear();
  // Closing drops the lock that kept the file from sweeps.
  ::close(std::exchange(fd_, -1));
}

// Each step resets what it released, so a second call, or one after a successful rename(), does
// nothing.
void OutputFile::discard() noexcept {
  if (!temporary_.empty()) {
    ::unlink(temporary_.c_str());
    output_detail::releaseSlot(std::exchange(slot_, -1));
    temporary_.clear();
  }
  if (fd_ >= 0) ::close(std::exchange(fd_, -1));
}

OutputSet::OutputSet() = default;
OutputSet::~OutputSet() = default;

OutputFile& OutputSet::add(const std::filesystem::path& target) {
  // Each file has its own heap allocation, so the returned reference stays valid as the vector
  // grows, until commit() clears it.
  files_.push_back(std::unique_ptr<OutputFile>(new OutputFile(target)));
  return *files_.back();
}

void OutputSet::commit() {
  // Every buffer is written before the first rename, so a write error here leaves the regular
  // targets in place.
  for (auto& file : files_) file->flush();
  for (auto& file : files_) file->rename();
  for (auto& file : files_) file->discard();
  files_.clear();
}

void writeFile(const std::filesystem::path& file, std::string_view bytes) {
  OutputSet set;
  set.add(file).write(bytes);
  set.commit();
}

namespace {

// Whether the regular file at `path` holds exactly `bytes`.
bool holds(const std::filesystem::path& path, std::string_view bytes) {
  // Only a regular file is opened: opening a device may act on it.
  struct stat named {};
  if (::stat(path.c_str(), &named) != 0 || !S_ISREG(named.st_mode) ||
      static_cast<std::uint64_t>(named.st_size) != bytes.size()) {
    return false;
  }
  // O_NONBLOCK keeps the open from waiting if the name has become a FIFO since the stat; the fstat
  // below checks the file actually opened.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat status {};
  bool same = ::fstat(fd, &status) == 0 && S_ISREG(status.st_mode) &&
              static_cast<std::uint64_t>(status.st_size) == bytes.size();
  char buffer[kBufferBytes];
  std::size_t at = 0;
  while (same) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      same = n == 0 && at == bytes.size();
      break;
    }
    const auto got = static_cast<std::size_t>(n);
    // The length is checked first so that memcmp stays inside bytes if the file grew.
    same = at + got <= bytes.size() && std::memcmp(buffer, bytes.data() + at, got) == 0;
    at += got;
  }
  ::close(fd);
  return same;
}

}  // namespace

bool writeFileIfChanged(const std::filesystem::path& file, std::string_view bytes) {
  std::filesystem::path final;
  std::string problem;
  // A chain that cannot be followed falls through to writeFile, which reports the error.
  if (followLinks(file, final, problem) && holds(final, bytes)) return false;
  writeFile(file, bytes);
  return true;
}

void createFolder(const std::filesystem::path& folder) {
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  if (error) fail(folder, error.message());
  if (!std::filesystem::is_directory(folder, error)) fail(folder, "not a directory");
}

}  // namespace stotab
