#include "driver/run.h"

#include <memory>

#include "core/fatal.h"
#include "driver/console_diagnostics.h"
#include "library/loader.h"
#include "library/selection.h"
#include "numerics/evaluation.h"
#include "records/console.h"
#include "records/free_form.h"
#include "records/text_file.h"
#include "reports/reports.h"

namespace stotab {

namespace {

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

void runSteps(RunFiles& files, Console& console) {
  auto wf = std::make_unique<WaveFunction>();
  files.report = std::make_unique<TextFile>("stotab.out", TextFile::Mode::Write);
  files.selection = std::make_unique<TextFile>("stotab.inp", TextFile::Mode::Read);

  AtomSelection selection;
  readValues(*files.selection, {selection.nei, selection.zz, selection.key});
  applySelection(selection, *wf);

  // The scratch file is opened before the loader opens the library.
  files.scratch = std::make_unique<TextFile>("stotab.tmp", TextFile::Mode::Update);
  loadWaveFunction(selection, *wf, *files.report, *files.scratch, console);

  auto results = std::make_unique<Evaluation>();
  ConsoleDiagnostics diagnostics(console);
  evaluateWaveFunction(*wf, *results, diagnostics);

  // The run in the working directory reads no settings: the shipped citations.
  const CitationSettings citations;
  writeTextReport(*wf, *results, citations, *files.report);
  files.page = std::make_unique<TextFile>("stotab.htm", TextFile::Mode::Write);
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

}  // namespace

int runStotab() {
  Console console;
  RunFiles files;
  try {
    runSteps(files, console);
    closingSequence(files, console);
    return 0;
  } catch (const FatalError& error) {
    writeFatalReport(error);
    files.forEach([](TextFile& file) { file.closeQuietly(); });
    console.close();
    return 1;
  }
}

}  // namespace stotab
