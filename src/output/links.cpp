/*
 * Walks a chain of symbolic links one lstat and readlink at a time, so the last name is found even
 * if nothing exists there.
 */
#include "output/links.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace stotab::output_detail {

bool followLinks(const std::filesystem::path& path, std::filesystem::path& final,
                 std::string& problem) {
  // The system's own limit on links followed in one lookup.
  constexpr int kMaxLinks = 40;
  std::filesystem::path at = path;
  for (int followed = 0; followed <= kMaxLinks; ++followed) {
    struct stat status {};
    // A failed lstat also ends the chain with true, which is how a missing name is returned.
    if (::lstat(at.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) {
      final = at;
      return true;
    }
    std::vector<char> text(static_cast<std::size_t>(status.st_size > 0 ? status.st_size : 255) + 1);
    const ssize_t got = ::readlink(at.c_str(), text.data(), text.size());
    if (got < 0) {
      problem = std::strerror(errno);
      return false;
    }
    const std::filesystem::path next(std::string(text.data(), static_cast<std::size_t>(got)));
    // A relative target counts from the link's folder: a/b pointing to c gives a/c.
    at = next.is_absolute() ? next : at.parent_path() / next;
  }
  problem = std::strerror(ELOOP);
  return false;
}

}  // namespace stotab::output_detail
