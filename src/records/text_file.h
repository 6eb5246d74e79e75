#pragma once
// A sequential text file of the working directory, opened by name.
//
// Read mode: the file must exist and must not be a directory. Write and update
// modes: a missing file is created, an existing one is not emptied on opening
// but cut at the position of the first record written to it, so a file that
// gets no record keeps its old content. Records written end with CR LF. Lines
// read end with LF; a CR ends the usable text of a line and what stands between
// it and the LF is skipped.
//
// Reads and writes go through one block buffer per file. A reader keeps only
// as many characters of a line as it asks for; the rest of the line is skipped
// without being stored, so memory stays constant however long a line is. A
// line longer than kMaxLineBytes is a fatal read error: an endless input (a
// device that never sends a line end) ends the run instead of reading forever.
// Every refused read, write, step back or close is a FatalError naming the
// file and the system's cause.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "records/line_source.h"
#include "records/record_target.h"

namespace stotab {

class TextFile final : public RecordTarget, public LineSource {
 public:
  enum class Mode { Read, Write, Update };

  // The longest line a file may hold, its line end not counted.
  static constexpr std::int64_t kMaxLineBytes = 2147483647;

  // Throws FatalError (OPEN) when the file cannot be opened in that mode: the
  // cause says "file not found" for a missing file, "is a directory" for a
  // directory, and "cannot open" with the system's reason otherwise.
  TextFile(std::string name, Mode mode);
  ~TextFile() override;
  TextFile(const TextFile&) = delete;
  TextFile& operator=(const TextFile&) = delete;

  std::string_view name() const override { return name_; }

  // Writes the record and CR LF. Throws FatalError (WRITE) when the system
  // refuses the write; buffered records may be refused only at the next flush,
  // step back or close.
  void putRecord(std::string_view chars) override;

  // Reads the next line: its usable text, at most `keep` characters of it,
  // into `text`; `cut` tells whether usable text was left out. Returns false
  // at the end of the file. The next read starts on the following line.
  bool readLine(std::string& text, std::size_t keep, bool& cut) override;

  // Offset of the start of the record written last (update mode round trip).
  std::int64_t lastRecordStart() const { return lastRecordStart_; }
  // Writes what is buffered and positions the file at `offset` for the next
  // read or write; throws FatalError when the file cannot be positioned.
  void seek(std::int64_t offset);

  // Takes an exclusive advisory lock on the file, held until it is closed (the
  // system drops it when the process ends). Returns false when another open
  // file holds one; throws FatalError (OPEN) when the file cannot be locked.
  bool tryLock();

  // Writes buffered records; throws FatalError (WRITE) on failure.
  void flush();
  // Flushes and closes; throws FatalError (WRITE) on failure. Idempotent.
  void close();
  // Flushes and closes, ignoring failures (used on the fatal path).
  void closeQuietly() noexcept;

 private:
  enum class State { Idle, Reading, Writing };

  void cutAtFirstRecord();
  void append(std::string_view bytes);
  bool writePending() noexcept;
  void finishWriting();
  void leaveReading();
  bool fillBuffer();
  void consume(std::size_t n, bool endsLine);
  std::size_t bytesBeforeLineEnd(bool& found) const;
  bool skipRestOfLine();
  [[noreturn]] void failed(int number, const char* operation, const char* what,
                           int error) const;

  std::string name_;
  Mode mode_;
  int fd_ = -1;
  bool regular_ = false;      // a regular file: it can be cut
  bool cut_ = false;          // the first record has been written
  bool cutPending_ = false;   // the old content past the written bytes is still to go
  State state_ = State::Idle;
  std::unique_ptr<char[]> buffer_;
  std::size_t begin_ = 0;     // Reading: next unread byte; Writing: unused (0)
  std::size_t end_ = 0;       // Reading: end of the bytes read; Writing: bytes pending
  std::int64_t offset_ = 0;   // offset of the next byte read or written
  bool inLine_ = false;       // the last line read was left before its line end
  std::int64_t lineBytes_ = 0;  // bytes of the current line taken so far
  std::int64_t lastRecordStart_ = 0;
};

}  // namespace stotab
