// stotab: documents an atom's analytic Hartree-Fock wave function. Without
// arguments it works on the files of the working directory ("stotab.inp",
// "stotab.src" -> "stotab.out", "stotab.htm"); commands work on whole libraries.

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <new>

#include "commands/command_line.h"
#include "core/fatal.h"
#include "driver/standard_output.h"

namespace {

// The tables of the command line are built before main, and under a tight
// memory limit their first allocation may fail, where the runtime can only
// call std::terminate. Such a run ends with the report of a run out of
// memory. This file's initializers run before those of the libraries it is
// linked with, so the handler is in place from the start; main restores the
// default one.
[[noreturn]] void outOfMemoryBeforeMain() {
  bool memory = true;
  if (const std::exception_ptr active = std::current_exception()) {
    try {
      std::rethrow_exception(active);
    } catch (const std::bad_alloc&) {
    } catch (...) {
      memory = false;
    }
  }
  if (!memory) std::abort();
  std::fputs(stotab::kOutOfMemoryReport, stderr);
  std::_Exit(1);
}

const std::terminate_handler kDefaultTerminate = std::set_terminate(outOfMemoryBeforeMain);

}  // namespace

int main(int argc, char** argv) {
  std::set_terminate(kDefaultTerminate);
  return stotab::finishStandardOutput(stotab::runCommandLine(argc, argv));
}
