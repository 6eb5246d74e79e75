// stotab: documents an atom's analytic Hartree-Fock wave function from the
// library "stotab.src" as the text report "stotab.out" and the page "stotab.htm".

#include <cstdio>
#include <string_view>

#include "driver/run.h"
#include "driver/standard_output.h"

namespace {

constexpr std::string_view kUsage =
    "usage: stotab [--help | --version]\n"
    "\n"
    "Run in a working directory without arguments. stotab reads the selection\n"
    "\"stotab.inp\" (electron count nei, nuclear charge zz, data-set key) and the\n"
    "wave-function library \"stotab.src\", and writes the text report \"stotab.out\",\n"
    "the HTML page \"stotab.htm\" and the scratch file \"stotab.tmp\". Messages and\n"
    "the closing line go to standard output, error reports to standard error.\n"
    "\n"
    "Exit status: 0 after a complete run, 1 after a fatal error report,\n"
    "2 for a usage error.\n";

int run(int argc, char** argv) {
  if (argc == 1) return stotab::runStotab();
  const std::string_view argument = argv[1];
  if (argc == 2 && argument == "--help") {
    std::fwrite(kUsage.data(), 1, kUsage.size(), stdout);
    return 0;
  }
  if (argc == 2 && argument == "--version") {
    std::puts("stotab " STOTAB_VERSION);
    return 0;
  }
  std::fprintf(stderr, "stotab: unknown argument '%s'\n%.*s", argv[1],
               static_cast<int>(kUsage.size()), kUsage.data());
  return 2;
}

}  // namespace

int main(int argc, char** argv) { return stotab::finishStandardOutput(run(argc, argv)); }
