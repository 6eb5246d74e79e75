// A whole site against the same entries run one by one: `stotab site` on a
// library of published atoms (with one thread and with the default count),
// and the run without arguments once per entry, each a process of its own as
// a maintainer would script it. The library is the example library's eight
// atoms, each entry repeated kCopies times in a row, so that the work is more
// than the start of the processes; the run without arguments loads the first
// of equal entries, which is the same work.

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "library/library_scan.h"
#include "records/text_file.h"

namespace {

namespace fs = std::filesystem;

const fs::path kExamples = fs::path(STOTAB_SOURCE_DIR) / "examples/stotab.src";
constexpr int kCopies = 8;

// The lines of the example library, the title and comment block first.
std::vector<std::string> exampleLines() {
  std::ifstream in(kExamples);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// A scratch folder with the benchmark's library as stotab.src, removed at its end.
struct Scratch {
  fs::path path = fs::temp_directory_path() / ("stotab-bench-" + std::to_string(::getpid()));
  fs::path library = path / "stotab.src";
  Scratch() {
    fs::create_directories(path);
    const std::vector<std::string> lines = exampleLines();
    std::ofstream out(library);
    std::size_t i = 0;
    // Title and comments up to the blank line before the first entry.
    for (; i < lines.size() && !lines[i].empty(); ++i) out << lines[i] << "\n";
    out << "\n";
    // Each entry, with its closing blank line, kCopies times.
    while (++i < lines.size()) {
      const std::size_t first = i;
      while (i < lines.size() && !lines[i].empty()) ++i;
      for (int copy = 0; copy < kCopies; ++copy) {
        for (std::size_t k = first; k < i; ++k) out << lines[k] << "\n";
        out << "\n";
      }
    }
  }
  ~Scratch() {
    std::error_code ignored;
    fs::remove_all(path, ignored);
  }
};

void run(const std::string& command) {
  if (std::system((command + " > /dev/null 2>&1").c_str()) != 0) {
    throw std::runtime_error("failed: " + command);
  }
}

// "nei zz key" of every entry, in file order.
std::vector<std::string> selections(const fs::path& library) {
  stotab::TextFile file(library.string(), stotab::TextFile::Mode::Read);
  std::vector<std::string> all;
  for (const stotab::LibraryEntry& entry : stotab::scanLibrary(file)) {
    char text[64];
    std::snprintf(text, sizeof text, "%d %.17g %d", entry.header.nei, entry.header.zz,
                  entry.header.key);
    all.emplace_back(text);
  }
  return all;
}

// state.range(0): the thread count, 0 for the default; state.range(1): 0
// for a site written into an empty folder each time, 1 for a site written
// again over itself (every file holds the new bytes already and is kept).
void Site(benchmark::State& state) {
  const Scratch scratch;
  const fs::path site = scratch.path / "site";
  std::string command = std::string(STOTAB_EXE) + " site " + scratch.library.string() + " " +
                        site.string();
  if (state.range(0) > 0) command += " --jobs " + std::to_string(state.range(0));
  const bool again = state.range(1) == 1;
  if (again) run(command);
  for (auto _ : state) {
    if (!again) {
      state.PauseTiming();
      fs::remove_all(site);
      state.ResumeTiming();
    }
    run(command);
  }
  state.counters["entries"] = static_cast<double>(selections(scratch.library).size());
}

void OneByOne(benchmark::State& state) {
  const Scratch scratch;
  const std::vector<std::string> all = selections(scratch.library);
  const std::string command = "cd " + scratch.path.string() + " && " + STOTAB_EXE;
  for (auto _ : state) {
    for (const std::string& selection : all) {
      std::ofstream(scratch.path / "stotab.inp") << selection << "\n";
      run(command);
    }
  }
  state.counters["entries"] = static_cast<double>(all.size());
}

BENCHMARK(Site)
    ->ArgNames({"threads", "again"})
    ->Args({1, 0})
    ->Args({1, 1})
    ->Args({0, 0})
    ->Args({0, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(OneByOne)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
