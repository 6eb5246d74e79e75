#pragma once
// What an input file looked like when a command began to read it, to tell
// whether it changed before the command was done with it.

#include <ctime>
#include <filesystem>
#include <sys/types.h>

namespace stotab {

class InputStamp {
 public:
  // Looks at the file the name reaches now (links followed).
  explicit InputStamp(const std::filesystem::path& file);

  // Whether the name now reaches another file, or a regular file whose size
  // or modification time differ. Devices and pipes never count as changed.
  bool changed() const;

 private:
  std::filesystem::path file_;
  bool regular_ = false;
  dev_t dev_ = 0;
  ino_t ino_ = 0;
  off_t size_ = 0;
  timespec modified_{};
};

}  // namespace stotab
