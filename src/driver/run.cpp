#include "driver/run.h"

#include <sys/mman.h>

#include <cstddef>
#include <exception>
#include <memory>
#include <new>
#include <type_traits>

#include "core/fatal.h"
#include "driver/console_diagnostics.h"
#include "driver/run_guard.h"
#include "library/loader.h"
#include "library/selection.h"
#include "numerics/evaluation.h"
#include "parallel/work_pool.h"
#include "records/console.h"
#include "records/free_form.h"
#include "records/text_file.h"
#include "reports/reports.h"

namespace stotab {

namespace {

constexpr char kReportFileName[] = "stotab.out";
constexpr char kSelectionFileName[] = "stotab.inp";
constexpr char kScratchFileName[] = "stotab.tmp";
constexpr char kPageFileName[] = "stotab.htm";

// The files a run may have open; all of them are closed at its end, on the
// normal path and on the fatal one.
struct RunFiles {
  std::unique_ptr<TextFile> report;     // stotab.out
  std::unique_ptr<TextFile> selection;  // stotab.inp
  std::unique_ptr<TextFile> scratch;    // stotab.tmp
  std::unique_ptr<TextFile> page;       // stotab.htm

  template <typename F>
  void forEach(F&& f) {
    for (auto* file : {&selection, &report, &scratch, &page}) {
      if (*file) f(**file);
    }
  }
};

// The evaluation's tables (about 126 KB) hold the zeros of Evaluation{} before
// they are filled. Anonymous pages from the system are those zeros already
// and cost nothing until touched, where writing them would fault in every
// page: a light run uses few of them.
struct UnmapPages {
  std::size_t bytes = 0;
  void operator()(void* memory) const noexcept { ::munmap(memory, bytes); }
};
template <typename T>
std::unique_ptr<T, UnmapPages> allocateZeroPages() {
  static_assert(std::is_aggregate_v<T> && std::is_trivially_destructible_v<T>,
                "zero pages may only stand for the value-initialisation of a plain aggregate");
  void* memory = ::mmap(nullptr, sizeof(T), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (memory == MAP_FAILED) throw std::bad_alloc();
  return std::unique_ptr<T, UnmapPages>(static_cast<T*>(memory), UnmapPages{sizeof(T)});
}

void runSteps(RunFiles& files, Console& console) {
  auto wf = std::make_unique<WaveFunction>();
  checkDistinctFiles({kSelectionFileName, kLibraryFileName},
                     {kReportFileName, kScratchFileName, kPageFileName});
  files.report = std::make_unique<TextFile>(kReportFileName, TextFile::Mode::Write);
  holdRunFiles(*files.report);
  files.selection = std::make_unique<TextFile>(kSelectionFileName, TextFile::Mode::Read);

  AtomSelection selection;
  readValues(*files.selection, {selection.nei, selection.zz, selection.key});
  applySelection(selection, *wf);

  // The scratch file is opened before the loader opens the library.
  files.scratch = std::make_unique<TextFile>(kScratchFileName, TextFile::Mode::Update);
  loadWaveFunction(selection, *wf, *files.report, *files.scratch, console);

  const auto results = allocateZeroPages<Evaluation>();
  ConsoleDiagnostics diagnostics(console);
  WorkPool pool(defaultJobCount());
  evaluateWaveFunction(*wf, *results, diagnostics, EvaluationResources{&pool});

  // The run in the working directory reads no settings: the shipped citations.
  const CitationSettings citations;
  writeTextReport(*wf, *results, citations, *files.report);
  files.page = std::make_unique<TextFile>(kPageFileName, TextFile::Mode::Write);
  writePage(*wf, *results, citations, *files.page);

  // Every record must be on disk before the run reports success.
  files.forEach([](TextFile& file) { file.flush(); });
}

void closingSequence(RunFiles& files, Console& console) {
  if (console.lineOpen()) console.writeBytes("\r\n");
  console.writeBytes("Stop - Program terminated.\r\n");
  files.forEach([](TextFile& file) { file.close(); });
  console.close();
}

// The fatal path: the report on standard error, every open file closed
// keeping what it holds, an open console line ended; no closing line.
int endFatally(RunFiles& files, Console& console, const FatalError& error) {
  writeFatalReport(error);
  files.forEach([](TextFile& file) { file.closeQuietly(); });
  console.close();
  return 1;
}

}  // namespace

int runStotab() {
  Console console;
  RunFiles files;
  try {
    runSteps(files, console);
    closingSequence(files, console);
    return 0;
  } catch (const FatalError& error) {
    return endFatally(files, console, error);
  } catch (const std::bad_alloc&) {
    // Unwinding has released the run's tables: the report needs little.
    return endFatally(files, console,
                      FatalError(errc::kOutOfMemory, "ALLOCATE", "memory",
                                 "not enough memory for the run"));
  } catch (const ThreadStartError& error) {
    return endFatally(files, console,
                      FatalError(errc::kCannotStartThread, "START", "threads", error.what()));
  } catch (const std::exception& error) {
    return endFatally(files, console, FatalError(errc::kInternal, "RUN", "stotab", error.what()));
  }
}

}  // namespace stotab
