#pragma once
// A sequential text file of the working directory, opened by name.
//
// Read mode: the file must exist. Write and update modes: a missing file is
// created, an existing one is not emptied on opening but cut at the position of
// the first record written to it, so a file that gets no record keeps its old
// content. Records written end with CR LF. Lines read end with LF; a CR ends the
// usable text of a line and what stands between it and the LF is skipped.

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "records/line_source.h"
#include "records/record_target.h"

namespace stotab {

class TextFile final : public RecordTarget, public LineSource {
 public:
  enum class Mode { Read, Write, Update };

  // Throws FatalError (OPEN) when the file cannot be opened in that mode.
  TextFile(std::string name, Mode mode);
  ~TextFile() override;
  TextFile(const TextFile&) = delete;
  TextFile& operator=(const TextFile&) = delete;

  std::string_view name() const override { return name_; }

  // Writes the record and CR LF. Throws FatalError (WRITE) when the system
  // refuses the write.
  void putRecord(std::string_view chars) override;

  // Reads the next line's usable text into `text`; false at the end of the file.
  bool readLine(std::string& text) override;

  // Offset of the start of the record written last (update mode round trip).
  std::int64_t lastRecordStart() const { return lastRecordStart_; }
  // Positions the file at `offset` for the next read or write.
  void seek(std::int64_t offset);

  // Flushes buffered records; throws FatalError (WRITE) on failure.
  void flush();
  // Flushes and closes; throws FatalError (WRITE) on failure. Idempotent.
  void close();
  // Flushes and closes, ignoring failures (used on the fatal path).
  void closeQuietly() noexcept;

 private:
  void startWriting();
  [[noreturn]] void writeFailed() const;

  std::string name_;
  Mode mode_;
  std::FILE* file_ = nullptr;
  bool cut_ = false;         // the first record has been written
  bool lastWasWrite_ = false;
  std::int64_t lastRecordStart_ = 0;
};

}  // namespace stotab
