#pragma once
// Every file a command writes goes through here.
//
// - A missing name or a regular file is written under a temporary name in the
//   same folder (created exclusively, not following links, with a random part
//   in its name), and renamed onto the target when complete; a replaced file
//   keeps its mode. A symbolic link is followed: the file it names is replaced,
//   the link stays.
// - A character device or a FIFO is written directly.
// - Anything else (a folder, a socket, a block device) is refused.
//
// The temporary files of a set are renamed only once all of them are written,
// so a command's outputs appear together or not at all. SIGINT, SIGTERM,
// SIGHUP and SIGPIPE remove the temporary files of the process before it ends; the
// temporary files that an ended process left behind in a folder are removed
// by the next write into that folder.

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string_view>
#include <vector>

namespace stotab {

// An output that cannot be written; what() is "PATH: cause".
class OutputError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// One output of a set, written piece by piece.
class OutputFile {
 public:
  // Throws OutputError when the system refuses the bytes.
  void write(std::string_view bytes);

  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;
  ~OutputFile();

 private:
  friend class OutputSet;
  struct Target;
  explicit OutputFile(const std::filesystem::path& target);
  void flush();
  void rename();
  void discard() noexcept;

  std::filesystem::path target_;     // as named by the caller, for messages
  std::filesystem::path final_;      // the file the links lead to
  std::filesystem::path temporary_;  // empty when written directly
  int fd_ = -1;
  int slot_ = -1;  // in the table the signal handler reads
  std::vector<char> buffer_;
};

// The outputs of one command. Destroyed before commit() (a failure, an
// exception), it removes its temporary files and leaves every target as it was.
class OutputSet {
 public:
  OutputSet();
  ~OutputSet();
  OutputSet(const OutputSet&) = delete;
  OutputSet& operator=(const OutputSet&) = delete;

  // Opens the output; throws OutputError when the target is refused or its
  // temporary file cannot be made.
  OutputFile& add(const std::filesystem::path& target);

  // Writes what is buffered in every file, then renames each onto its target.
  // Throws OutputError; nothing is renamed when a write fails.
  void commit();

 private:
  std::vector<std::unique_ptr<OutputFile>> files_;
};

// Writes one file (an OutputSet of one).
void writeFile(const std::filesystem::path& file, std::string_view bytes);

// Writes the file unless it is a regular file that holds these bytes already;
// returns whether it was written.
bool writeFileIfChanged(const std::filesystem::path& file, std::string_view bytes);

// Creates `folder` and its parents where missing. Throws OutputError.
void createFolder(const std::filesystem::path& folder);

// Whether the two names reach the same file, through any links, dangling ones
// included (two names that lead to the same missing file are the same).
// Character devices hold nothing to lose and count as different.
bool sameFile(const std::filesystem::path& a, const std::filesystem::path& b);

// Throws OutputError ("OUTPUT is the same file as INPUT") when an output is
// the same file as an input or as another output.
void refuseSameFiles(const std::vector<std::filesystem::path>& inputs,
                     const std::vector<std::filesystem::path>& outputs);

}  // namespace stotab
