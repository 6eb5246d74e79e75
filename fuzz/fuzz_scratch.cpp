/*
 * Moves the process into a new, uniquely named directory, where later relative file names land,
 * and aborts when the directory or a file cannot be set up.
 */
#include "fuzz_scratch.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace stotab::fuzz {

void enterScratchDirectory() {
  const char* base = std::getenv("TMPDIR");
  std::string pattern = std::string(base != nullptr ? base : "/tmp") + "/stotab-fuzz.XXXXXX";
  // mkdtemp fills in the X's in place, so chdir must follow it.
  if (::mkdtemp(pattern.data()) == nullptr || ::chdir(pattern.c_str()) != 0) {
    std::perror("stotab fuzz: scratch directory");
    std::abort();
  }
}

void writeScratchFile(const std::string& name, const std::uint8_t* data, std::size_t size) {
  std::FILE* file = std::fopen(name.c_str(), "wb");
  if (file == nullptr) std::abort();
  if (size > 0 && std::fwrite(data, 1, size, file) != size) std::abort();
  std::fclose(file);
}

}  // namespace stotab::fuzz
