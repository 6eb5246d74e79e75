#include "driver/run.h"

#include <cmath>
#include <exception>
#include <limits>
#include <memory>
#include <new>

#include "driver/console_diagnostics.h"
#include "driver/run_guard.h"
#include "library/loader.h"
#include "numerics/evaluation.h"
#include "core/fatal.h"
#include "records/free_form.h"
#include "records/record_formatter.h"
#include "records/text_file.h"
#include "reports/reports.h"

namespace stotab {

namespace {

// The binary32 value nearest to 1.00001, widened.
constexpr double kChargeFactor = static_cast<double>(1.00001f);

constexpr char kReportFileName[] = "stotab.out";
constexpr char kSelectionFileName[] = "stotab.inp";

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

void runSteps(RunFiles& files) {
  auto wf = std::make_unique<WaveFunction>();
  checkDistinctFiles({kSelectionFileName, kLibraryFileName},
                     {kReportFileName, kScratchFileName, kPageFileName});
  files.report = std::make_unique<TextFile>(kReportFileName, TextFile::Mode::Write);
  holdRunFiles(*files.report);
  files.selection = std::make_unique<TextFile>(kSelectionFileName, TextFile::Mode::Read);

  AtomSelection selection;
  readValues(*files.selection, {selection.nei, selection.zz, selection.key});
  wf->nei = selection.nei;
  wf->key = selection.key;
  wf->Z = chargeFromSelection(selection.zz);

  loadWaveFunction(selection, *wf, *files.report, files.scratch);

  auto results = std::make_unique<Evaluation>();
  ConsoleDiagnostics diagnostics;
  evaluateWaveFunction(*wf, *results, diagnostics);

  writeTextReport(*wf, *results, *files.report);
  if (wf->key >= 100) {
    writeDatabasePage(*wf, *results, files.page);
  } else {
    writeTabulatedPage(*wf, *results, files.page);
  }

  // Every record must be on disk before the run reports success.
  files.forEach([](TextFile& file) { file.flush(); });
}

void closingSequence(RunFiles& files) {
  if (RecordFormatter::consoleLineOpen()) RecordFormatter::writeConsoleBytes("\r\n");
  RecordFormatter::writeConsoleBytes("Stop - Program terminated.\r\n");
  files.forEach([](TextFile& file) { file.close(); });
  RecordFormatter::closeConsole();
}

// The fatal path: the report on standard error, every open file closed
// keeping what it holds, an open console line ended; no closing line.
int endFatally(RunFiles& files, const FatalError& error) {
  writeFatalReport(error);
  files.forEach([](TextFile& file) { file.closeQuietly(); });
  RecordFormatter::closeConsole();
  return 1;
}

}  // namespace

std::int32_t chargeFromSelection(double zz) {
  const double product = zz * kChargeFactor;
  // Both bounds are exact doubles; NaN fails both tests.
  if (!(product > -2147483649.0 && product < 2147483648.0)) {
    return std::numeric_limits<std::int32_t>::min();
  }
  return static_cast<std::int32_t>(product);  // truncates toward zero
}

int runStotab() {
  RunFiles files;
  try {
    runSteps(files);
    closingSequence(files);
    return 0;
  } catch (const FatalError& error) {
    return endFatally(files, error);
  } catch (const std::bad_alloc&) {
    // Unwinding has released the run's tables: the report needs little.
    return endFatally(files, FatalError(errc::kOutOfMemory, "ALLOCATE", "memory",
                                        "not enough memory for the run"));
  } catch (const std::exception& error) {
    return endFatally(files, FatalError(errc::kInternal, "RUN", "stotab", error.what()));
  }
}

}  // namespace stotab
