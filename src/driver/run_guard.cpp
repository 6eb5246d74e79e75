#include "driver/run_guard.h"

#include <string>
#include <sys/stat.h>
#include <vector>

#include "core/fatal.h"

namespace stotab {

namespace {

struct NamedFile {
  const char* name;
  struct stat status;
};

bool sameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino && !S_ISCHR(a.st_mode);
}

}  // namespace

void checkDistinctFiles(std::initializer_list<const char*> inputs,
                        std::initializer_list<const char*> outputs) {
  // Files that do not exist yet (or cannot be looked at) are left to the open.
  std::vector<NamedFile> seen;
  for (const char* name : inputs) {
    struct stat status {};
    if (::stat(name, &status) == 0) seen.push_back({name, status});
  }
  for (const char* name : outputs) {
    struct stat status {};
    if (::stat(name, &status) != 0) continue;
    for (const NamedFile& other : seen) {
      if (sameFile(status, other.status)) {
        throw FatalError(errc::kSameFile, "OPEN", name,
                         std::string(name) + " is the same file as " + other.name);
      }
    }
    seen.push_back({name, status});
  }
}

void holdRunFiles(TextFile& report) {
  if (!report.tryLock()) {
    throw FatalError(errc::kFilesInUse, "OPEN", std::string(report.name()),
                     "another run is using these files");
  }
}

}  // namespace stotab
