#include "records/text_file.h"

#include <cerrno>
#include <cstring>
#include <utility>

#include "core/fatal.h"

namespace stotab {

namespace {

std::string systemCause(const char* what) {
  std::string cause = what;
  if (errno != 0) {
    cause += ": ";
    cause += std::strerror(errno);
  }
  return cause;
}

}  // namespace

TextFile::TextFile(std::string name, Mode mode) : name_(std::move(name)), mode_(mode) {
  errno = 0;
  if (mode_ == Mode::Read) {
    file_ = std::fopen(name_.c_str(), "rb");
    if (file_ == nullptr) {
      throw FatalError(errc::kFileNotFound, "OPEN", name_, systemCause("file not found"));
    }
    return;
  }
  // Create a missing file without emptying an existing one; the cut happens
  // when the first record is written.
  std::FILE* probe = std::fopen(name_.c_str(), "ab");
  if (probe == nullptr) {
    throw FatalError(errc::kCannotCreate, "OPEN", name_,
                     systemCause("file cannot be opened for writing"));
  }
  std::fclose(probe);
}

TextFile::~TextFile() { closeQuietly(); }

void TextFile::startWriting() {
  errno = 0;
  file_ = std::fopen(name_.c_str(), mode_ == Mode::Update ? "w+b" : "wb");
  if (file_ == nullptr) {
    throw FatalError(errc::kCannotCreate, "OPEN", name_,
                     systemCause("file cannot be opened for writing"));
  }
  cut_ = true;
  lastWasWrite_ = true;
}

void TextFile::writeFailed() const {
  throw FatalError(errc::kWriteFailed, "WRITE", name_, systemCause("write refused"));
}

void TextFile::putRecord(std::string_view chars) {
  if (mode_ == Mode::Read) {
    throw FatalError(errc::kWriteFailed, "WRITE", name_, "file is open for reading only");
  }
  if (!cut_) {
    startWriting();
  } else if (!lastWasWrite_) {
    // C streams need a positioning call between a read and a write.
    std::fseek(file_, 0, SEEK_CUR);
    lastWasWrite_ = true;
  }
  errno = 0;
  const long start = std::ftell(file_);
  if (start < 0) writeFailed();
  lastRecordStart_ = start;
  if (!chars.empty() && std::fwrite(chars.data(), 1, chars.size(), file_) != chars.size()) {
    writeFailed();
  }
  if (std::fwrite("\r\n", 1, 2, file_) != 2) writeFailed();
}

bool TextFile::readLine(std::string& text) {
  text.clear();
  if (file_ == nullptr) return false;
  if (lastWasWrite_) {
    std::fseek(file_, 0, SEEK_CUR);
    lastWasWrite_ = false;
  }
  int c = std::getc(file_);
  if (c == EOF) return false;
  bool usable = true;
  while (c != EOF && c != '\n') {
    if (c == '\r') usable = false;
    if (usable) text.push_back(static_cast<char>(c));
    c = std::getc(file_);
  }
  return true;
}

void TextFile::seek(std::int64_t offset) {
  if (file_ == nullptr) return;
  std::fseek(file_, static_cast<long>(offset), SEEK_SET);
  lastWasWrite_ = false;
}

void TextFile::flush() {
  if (file_ == nullptr) return;
  errno = 0;
  if (std::fflush(file_) != 0) writeFailed();
}

void TextFile::close() {
  if (file_ == nullptr) return;
  std::FILE* f = std::exchange(file_, nullptr);
  errno = 0;
  const bool failed = std::ferror(f) != 0;
  if (std::fclose(f) != 0 || failed) writeFailed();
}

void TextFile::closeQuietly() noexcept {
  if (file_ != nullptr) std::fclose(std::exchange(file_, nullptr));
}

}  // namespace stotab
