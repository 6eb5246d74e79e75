#include "records/text_file.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

#include "core/fatal.h"

namespace stotab {

namespace {

constexpr std::size_t kBufferSize = 64 * 1024;

std::string withReason(const char* what, int error) {
  std::string cause = what;
  if (error != 0) {
    cause += ": ";
    cause += std::strerror(error);
  }
  return cause;
}

[[noreturn]] void openFailed(const std::string& name, TextFile::Mode mode, int error) {
  if (error == EISDIR) throw FatalError(errc::kIsADirectory, "OPEN", name, "is a directory");
  if (mode == TextFile::Mode::Read) {
    if (error == ENOENT) {
      throw FatalError(errc::kFileNotFound, "OPEN", name, withReason("file not found", error));
    }
    throw FatalError(errc::kCannotOpen, "OPEN", name, withReason("cannot open", error));
  }
  throw FatalError(errc::kCannotCreate, "OPEN", name,
                   withReason("cannot open for writing", error));
}

int openFlags(TextFile::Mode mode) {
  switch (mode) {
    case TextFile::Mode::Read: return O_RDONLY | O_CLOEXEC;
    case TextFile::Mode::Write: return O_WRONLY | O_CREAT | O_CLOEXEC;
    case TextFile::Mode::Update: break;
  }
  return O_RDWR | O_CREAT | O_CLOEXEC;
}

}  // namespace

TextFile::TextFile(std::string name, Mode mode) : name_(std::move(name)), mode_(mode) {
  // A missing file is created without emptying an existing one; the cut
  // happens when the first record is written.
  do {
    fd_ = ::open(name_.c_str(), openFlags(mode_), 0666);
  } while (fd_ < 0 && errno == EINTR);
  if (fd_ < 0) openFailed(name_, mode_, errno);
  struct stat status {};
  if (::fstat(fd_, &status) == 0) {
    // A directory opens for reading, but every read of it fails.
    if (S_ISDIR(status.st_mode)) {
      ::close(std::exchange(fd_, -1));
      openFailed(name_, mode_, EISDIR);
    }
    regular_ = S_ISREG(status.st_mode);
  }
  buffer_.reset(new char[kBufferSize]);  // no need to clear it
}

TextFile::~TextFile() { closeQuietly(); }

void TextFile::failed(int number, const char* operation, const char* what, int error) const {
  throw FatalError(number, operation, name_, withReason(what, error));
}

// Writes the pending bytes; false with errno set when the system refuses
// them. The buffer is emptied either way, so a refused write is reported once.
bool TextFile::writePending() noexcept {
  std::size_t done = 0;
  int error = 0;
  while (done < end_) {
    const ssize_t n = ::write(fd_, buffer_.get() + done, end_ - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      error = errno;
      break;
    }
    done += static_cast<std::size_t>(n);
  }
  const std::int64_t written = offset_ - static_cast<std::int64_t>(end_ - done);
  end_ = 0;
  // The old content past what is now written goes. Cutting after the new
  // bytes rather than before them gives the same file, and a file that is
  // cut to nothing and written again is flushed to the disk at its close by
  // some file systems (ext4 does this to guard against lost renames), which
  // costs a light run more than all its arithmetic.
  if (cutPending_) {
    cutPending_ = false;
    if (::ftruncate(fd_, written) != 0 && error == 0) error = errno;
  }
  errno = error;
  return error == 0;
}

void TextFile::finishWriting() {
  if (state_ != State::Writing) return;
  state_ = State::Idle;
  if (!writePending()) failed(errc::kWriteFailed, "WRITE", "write refused", errno);
}

void TextFile::leaveReading() {
  if (state_ != State::Reading) return;
  if (inLine_) skipRestOfLine();
  state_ = State::Idle;
  // The descriptor stands after the bytes read ahead: put it back.
  if (begin_ != end_ && ::lseek(fd_, offset_, SEEK_SET) < 0) {
    failed(errc::kSeekFailed, "WRITE", "cannot position the file", errno);
  }
  begin_ = end_ = 0;
}

void TextFile::cutAtFirstRecord() {
  cut_ = true;
  // Devices and pipes have nothing to cut. A regular file is cut when the
  // first bytes reach it, right after them (writePending), before anything
  // can read it back.
  cutPending_ = regular_;
}

void TextFile::append(std::string_view bytes) {
  while (!bytes.empty()) {
    if (end_ == kBufferSize && !writePending()) {
      failed(errc::kWriteFailed, "WRITE", "write refused", errno);
    }
    const std::size_t n = std::min(bytes.size(), kBufferSize - end_);
    std::memcpy(buffer_.get() + end_, bytes.data(), n);
    end_ += n;
    offset_ += static_cast<std::int64_t>(n);
    bytes.remove_prefix(n);
  }
}

void TextFile::putRecord(std::string_view chars) {
  if (mode_ == Mode::Read) {
    throw FatalError(errc::kWriteFailed, "WRITE", name_, "file is open for reading only");
  }
  if (fd_ < 0) throw FatalError(errc::kWriteFailed, "WRITE", name_, "file is closed");
  leaveReading();
  if (!cut_) cutAtFirstRecord();
  state_ = State::Writing;
  lastRecordStart_ = offset_;
  append(chars);
  append("\r\n");
}

bool TextFile::fillBuffer() {
  state_ = State::Reading;
  begin_ = end_ = 0;
  ssize_t n = 0;
  do {
    n = ::read(fd_, buffer_.get(), kBufferSize);
  } while (n < 0 && errno == EINTR);
  if (n < 0) failed(errc::kReadFailed, "READ", "cannot read", errno);
  end_ = static_cast<std::size_t>(n);
  return n > 0;
}

// Moves past `n` bytes of the current line; `endsLine` when the last of them
// is its LF. A line longer than kMaxLineBytes is a fatal error.
void TextFile::consume(std::size_t n, bool endsLine) {
  begin_ += n;
  offset_ += static_cast<std::int64_t>(n);
  lineBytes_ += static_cast<std::int64_t>(n);
  if (lineBytes_ - (endsLine ? 1 : 0) > kMaxLineBytes) {
    const std::string what = "line longer than " + std::to_string(kMaxLineBytes) + " characters";
    failed(errc::kLineTooLong, "READ", what.c_str(), 0);
  }
  if (endsLine) inLine_ = false;
}

// The bytes from the read position up to the next LF: their number, and
// whether the LF is among the buffered bytes.
std::size_t TextFile::bytesBeforeLineEnd(bool& found) const {
  const char* from = buffer_.get() + begin_;
  const auto* lf = static_cast<const char*>(std::memchr(from, '\n', end_ - begin_));
  found = lf != nullptr;
  return found ? static_cast<std::size_t>(lf - from) : end_ - begin_;
}

// Skips to just after the end of the line being read; false when the file
// ends first.
bool TextFile::skipRestOfLine() {
  for (;;) {
    if (begin_ == end_ && !fillBuffer()) {
      inLine_ = false;
      return false;
    }
    bool found = false;
    const std::size_t before = bytesBeforeLineEnd(found);
    consume(before + (found ? 1 : 0), found);
    if (found) return true;
  }
}

bool TextFile::readLine(std::string& text, std::size_t keep, bool& cut) {
  text.clear();
  cut = false;
  if (fd_ < 0) return false;
  finishWriting();
  if (inLine_ && !skipRestOfLine()) return false;

  lineBytes_ = 0;
  bool any = false;
  bool usable = true;  // no CR seen yet
  for (;;) {
    if (begin_ == end_ && !fillBuffer()) break;
    any = true;
    inLine_ = true;
    const char* from = buffer_.get() + begin_;
    bool found = false;
    const std::size_t before = bytesBeforeLineEnd(found);
    if (usable) {
      const auto* cr = static_cast<const char*>(std::memchr(from, '\r', before));
      const std::size_t take = cr != nullptr ? static_cast<std::size_t>(cr - from) : before;
      const std::size_t room = keep - text.size();
      if (take > room) {
        // The reader has all it keeps: the rest of the line is skipped when
        // the next read starts (or the file is positioned), never stored.
        text.append(from, room);
        consume(room, false);
        cut = true;
        return true;
      }
      text.append(from, take);
      if (cr != nullptr) usable = false;
    }
    consume(before + (found ? 1 : 0), found);
    if (found) break;
  }
  inLine_ = false;
  if (!any) return false;
  return true;
}

void TextFile::seek(std::int64_t offset) {
  if (fd_ < 0) return;
  finishWriting();
  state_ = State::Idle;
  begin_ = end_ = 0;
  inLine_ = false;
  if (::lseek(fd_, offset, SEEK_SET) < 0) {
    failed(errc::kSeekFailed, "READ", "cannot step back to the record just written", errno);
  }
  offset_ = offset;
}

bool TextFile::tryLock() {
  int result = 0;
  do {
    result = ::flock(fd_, LOCK_EX | LOCK_NB);
  } while (result != 0 && errno == EINTR);
  if (result == 0) return true;
  if (errno == EWOULDBLOCK) return false;
  failed(errc::kCannotLock, "OPEN", "cannot lock", errno);
}

void TextFile::flush() {
  if (fd_ < 0) return;
  finishWriting();
}

void TextFile::close() {
  if (fd_ < 0) return;
  const bool wrote = state_ == State::Writing;
  const bool written = !wrote || writePending();
  int error = written ? 0 : errno;
  const int fd = std::exchange(fd_, -1);
  state_ = State::Idle;
  // Only a file written to can lose data at its close.
  if (::close(fd) != 0 && error == 0 && mode_ != Mode::Read) error = errno;
  if (error != 0) failed(errc::kWriteFailed, "WRITE", "write refused", error);
}

void TextFile::closeQuietly() noexcept {
  if (fd_ < 0) return;
  if (state_ == State::Writing) writePending();
  ::close(std::exchange(fd_, -1));
  state_ = State::Idle;
}

}  // namespace stotab
