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

// Where memory runs out and the runtime can only call std::terminate: before
// main, where the tables of the command line are built, and in the destructors
// that allocate (those of nlohmann::json, while an exception unwinds) or the
// noexcept functions the program runs. Such a run ends as a run out of memory
// ends elsewhere: the run without arguments (and any run before main) with its
// report and status 1, a command with its message and status 3. Any other
// terminate keeps the runtime's own report. This file's initializers run
// before those of the libraries it is linked with, so the handler is in place
// from the start.
enum class Stage { kBeforeMain, kRun, kCommand };
Stage stage = Stage::kBeforeMain;  // set once in main, before any thread starts

std::terminate_handler defaultTerminate = nullptr;

[[noreturn]] void outOfMemoryTerminate() {
  bool memory = stage == Stage::kBeforeMain;  // no exception: an allocation failed
  if (const std::exception_ptr active = std::current_exception()) {
    try {
      std::rethrow_exception(active);
    } catch (const std::bad_alloc&) {
      memory = true;
    } catch (...) {
      memory = false;
    }
  }
  if (!memory) {
    if (defaultTerminate != nullptr) defaultTerminate();
    std::abort();
  }
  if (stage == Stage::kCommand) {
    std::fputs("stotab: not enough memory\n", stderr);
    std::_Exit(3);
  }
  std::fputs(stotab::kOutOfMemoryReport, stderr);
  std::_Exit(1);
}

const bool kHandlerSet = (defaultTerminate = std::set_terminate(outOfMemoryTerminate), true);

}  // namespace

int main(int argc, char** argv) {
  stage = argc > 1 ? Stage::kCommand : Stage::kRun;
  return stotab::finishStandardOutput(stotab::runCommandLine(argc, argv));
}
