#include "driver/run_guard.h"

#include <string>
#include <vector>

#include "core/fatal.h"
#include "output/output_files.h"

namespace stotab {

void checkDistinctFiles(std::initializer_list<const char*> inputs,
                        std::initializer_list<const char*> outputs) {
  // Names are compared through their links, dangling ones included: a link
  // from one output to another that does not exist yet is the same file.
  std::vector<const char*> seen(inputs);
  for (const char* name : outputs) {
    for (const char* other : seen) {
      if (sameFile(name, other)) {
        throw FatalError(errc::kSameFile, "OPEN", name,
                         std::string(name) + " is the same file as " + other);
      }
    }
    seen.push_back(name);
  }
}

void holdRunFiles(TextFile& report) {
  if (!report.tryLock()) {
    throw FatalError(errc::kFilesInUse, "OPEN", std::string(report.name()),
                     "another run is using these files");
  }
}

}  // namespace stotab
