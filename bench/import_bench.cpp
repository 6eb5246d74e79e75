// Import of a whole published set: 204 tables made from the twelve of
// examples/tables/ by varying the last digit of every coefficient (17 copies
// of each), converted in memory and by the tool from their files, with the
// start of the process and the writing of the library.

#include <benchmark/benchmark.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "import/library_text.h"
#include "import/published_table.h"

namespace {

namespace fs = std::filesystem;

constexpr int kCopies = 17;
const char* const kTables[] = {"he.slater", "li.slater", "be.slater", "c.slater",
                               "ne.slater", "ar.slater", "cr.slater", "nb.slater",
                               "cs.slater", "ce.slater", "fe.cat",    "h.an"};

std::string readText(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The table with the last digit of every coefficient moved on by `shift`:
// the same layout, other values, every rule still kept.
std::string varied(const std::string& table, int shift) {
  std::string out = table;
  std::size_t start = 0;
  while (start < out.size()) {
    std::size_t end = out.find('\n', start);
    if (end == std::string::npos) end = out.size();
    std::size_t at = start;
    while (at < end && out[at] == ' ') ++at;
    const bool basisLine = at + 1 < end && std::isdigit(static_cast<unsigned char>(out[at])) &&
                           std::isalpha(static_cast<unsigned char>(out[at + 1]));
    if (basisLine) {
      int word = 0;
      for (std::size_t i = at; i < end; ++i) {
        const bool last = i + 1 == end || out[i + 1] == ' ' || out[i + 1] == '\r';
        if (out[i] != ' ' && last) {
          ++word;
          // Words 3 on are the coefficients.
          if (word >= 3 && std::isdigit(static_cast<unsigned char>(out[i]))) {
            out[i] = static_cast<char>('0' + (out[i] - '0' + shift) % 10);
          }
        }
      }
    }
    start = end + 1;
  }
  return out;
}

struct PublishedSet {
  fs::path folder;
  std::vector<std::string> texts;
  std::string files;  // the file names, quoted for the shell
};

const PublishedSet& publishedSet() {
  static const PublishedSet set = [] {
    PublishedSet made;
    made.folder = fs::temp_directory_path() / "stotab-import-bench";
    fs::remove_all(made.folder);
    fs::create_directories(made.folder);
    for (int copy = 0; copy < kCopies; ++copy) {
      for (const char* table : kTables) {
        const std::string text =
            varied(readText(fs::path(STOTAB_SOURCE_DIR) / "examples/tables" / table), copy);
        const fs::path file = made.folder / (std::to_string(copy) + "-" + table);
        std::ofstream(file, std::ios::binary) << text;
        made.texts.push_back(text);
        made.files += " '" + file.string() + "'";
      }
    }
    return made;
  }();
  return set;
}

void ImportInMemory(benchmark::State& state) {
  const PublishedSet& set = publishedSet();
  for (auto _ : state) {
    std::vector<stotab::ImportedEntry> entries;
    for (const std::string& text : set.texts) {
      stotab::TableRead read = stotab::readPublishedTable(text);
      if (!read.entry) {
        state.SkipWithError("a varied table breaks a rule");
        return;
      }
      entries.push_back(std::move(*read.entry));
    }
    const std::string library =
        stotab::importedLibrary(entries, 2, stotab::importedTitle(entries, 2));
    benchmark::DoNotOptimize(library.data());
  }
  state.counters["tables"] = static_cast<double>(set.texts.size());
}
BENCHMARK(ImportInMemory)->Unit(benchmark::kMillisecond)->UseRealTime();

void ImportCommand(benchmark::State& state) {
  const PublishedSet& set = publishedSet();
  const std::string command = std::string("'") + STOTAB_EXE + "' import" + set.files + " -o '" +
                              (set.folder / "set.src").string() + "' > /dev/null";
  for (auto _ : state) {
    if (std::system(command.c_str()) != 0) {
      state.SkipWithError("stotab import failed");
      return;
    }
  }
  state.counters["tables"] = static_cast<double>(set.texts.size());
}
BENCHMARK(ImportCommand)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
