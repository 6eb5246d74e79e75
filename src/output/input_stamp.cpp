/*
 * Records a regular file's device, inode, size and modification time with stat, then compares a
 * second stat against them.
 */
#include "output/input_stamp.h"

#include <sys/stat.h>

namespace stotab {

InputStamp::InputStamp(const std::filesystem::path& file) : file_(file) {
  struct stat status {};
  if (::stat(file_.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) return;
  regular_ = true;
  dev_ = status.st_dev;
  ino_ = status.st_ino;
  size_ = status.st_size;
  modified_ = status.st_mtim;
}

bool InputStamp::changed() const {
  if (!regular_) return false;
  struct stat status {};
  // A file that was there and can no longer be looked up counts as changed.
  if (::stat(file_.c_str(), &status) != 0) return true;
  return status.st_dev != dev_ || status.st_ino != ino_ || status.st_size != size_ ||
         status.st_mtim.tv_sec != modified_.tv_sec || status.st_mtim.tv_nsec != modified_.tv_nsec;
}

}  // namespace stotab
