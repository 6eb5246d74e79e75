// A whole run in a scratch directory: the input's first line is the selection
// "stotab.inp", the rest the library "stotab.src" (no library file when the rest
// is empty). A run ends with status 0 and its report and page, or with status 1
// after a fatal report.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "driver/run.h"
#include "fuzz_scratch.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  stotab::fuzz::enterScratchDirectory();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  namespace fs = std::filesystem;
  const auto* newline = static_cast<const std::uint8_t*>(std::memchr(data, '\n', size));
  const std::size_t selection = newline != nullptr ? static_cast<std::size_t>(newline - data) + 1 : size;
  stotab::fuzz::writeScratchFile("stotab.inp", data, selection);
  std::error_code ignored;
  if (selection < size) {
    stotab::fuzz::writeScratchFile("stotab.src", data + selection, size - selection);
  } else {
    fs::remove("stotab.src", ignored);
  }
  for (const char* name : {"stotab.out", "stotab.htm", "stotab.tmp"}) fs::remove(name, ignored);

  const int status = stotab::runStotab();
  if (status == 0) {
    if (!fs::exists("stotab.out") || !fs::exists("stotab.htm") || !fs::exists("stotab.tmp")) {
      std::abort();
    }
  } else if (status != 1) {
    std::abort();
  }
  return 0;
}
