/*
 * Writes each benchmark entry once into a directory under a shared scratch folder, then runs
 * programs there as child processes to take their wall time or peak memory. caseWaveFunction
 * parses back the stotab.src that caseDirectory wrote, so timings inside the process work on the
 * numbers as printed in the file. Both measuring functions launch through start and reap through
 * expectSuccess. The caches are filled without a lock, so the first call for a case belongs on one
 * thread.
 */
#include "bench_cases.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <stdexcept>

#include "library_entries.h"
#include "sample_wave_functions.h"

namespace stotab::bench {

namespace {

// The scratch folder of all cases, removed at exit.
class Scratch {
 public:
  Scratch() {
    // mkdtemp replaces the X's in place, so it needs a writable string; afterwards pattern holds
    // the real folder name.
    std::string pattern = (std::filesystem::temp_directory_path() / "stotab-bench-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot make a scratch folder");
    root_ = pattern;
  }
  ~Scratch() {
    // The error_code overload reports a failed removal instead of throwing out of a destructor.
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
  }
  const std::filesystem::path& root() const { return root_; }

 private:
  std::filesystem::path root_;
};

const std::filesystem::path& scratch() {
  static const Scratch folder;
  return folder.root();
}

// The entry in the library format: header, orbital lines, term lines.
std::string libraryEntry(const WaveFunction& wf) {
  std::string text = "Benchmark library\nc one entry\n\n";
  char line[128];
  std::snprintf(line, sizeof line, "%d %d %d %.1f %d\n", wf.nei, wf.Nspin, wf.Ltot, double(wf.Z), wf.key);
  text += line;
  for (int i = 0; i < orbitalCount(wf); ++i) {
    const WfTable& table = wf.tables[i];
    std::snprintf(line, sizeof line, "# %d %d %.7f\n", table.occupation, table.nl, table.energy);
    text += line;
    for (int t = 0; t < termCount(table); ++t) {
      const StoTerm& term = table.terms[t];
      std::snprintf(line, sizeof line, " %d %.10f %.10f\n", term.nl, term.C, term.alpha);
      text += line;
    }
  }
  return text + "\n";
}

void writeCase(const std::filesystem::path& dir, const WaveFunction& wf) {
  // Both streams are temporaries, closed at the end of their statement, so the files are complete
  // before a program is started on them.
  std::ofstream(dir / "stotab.src") << libraryEntry(wf);
  std::ofstream(dir / "stotab.inp") << wf.nei << " " << wf.Z << ".0 " << wf.key << "\n";
}

}  // namespace

const char* nameOf(Case c) {
  switch (c) {
    case Case::Light: return "light";
    case Case::Heavy: return "heavy";
    case Case::Worst: return "worst";
  }
  return "?";
}

const std::filesystem::path& caseDirectory(Case c) {
  static std::array<std::filesystem::path, 3> dirs;
  // The enumerator's value is the index: a new Case needs a larger array here and in
  // caseWaveFunction.
  std::filesystem::path& dir = dirs[static_cast<int>(c)];
  // An empty path marks a case not yet written.
  if (!dir.empty()) return dir;
  dir = scratch() / nameOf(c);
  std::filesystem::create_directories(dir);
  switch (c) {
    case Case::Light: {
      WaveFunction wf = test::makeWaveFunction(1, {{10, 1, {{10, 0.9, 1.2}, {10, 0.15, 0.8}, {20, -0.05, 0.6}}}});
      wf.key = 1;
      wf.Nspin = 2;
      writeCase(dir, wf);
      break;
    }
    case Case::Heavy: {
      WaveFunction wf = test::heavyWaveFunction();
      wf.Nspin = 1;
      writeCase(dir, wf);
      break;
    }
    case Case::Worst: {
      // The single quotes keep spaces in either path from splitting the shell's arguments.
      const std::string command = "python3 '" STOTAB_SOURCE_DIR "/bench/full_capacity_entry.py' '" +
                                  dir.string() + "' --basis distinct";
      if (std::system(command.c_str()) != 0) throw std::runtime_error("cannot write the worst case");
      break;
    }
  }
  return dir;
}

const WaveFunction& caseWaveFunction(Case c) {
  static std::array<WaveFunction, 3> entries;
  static std::array<bool, 3> read{};
  const int index = static_cast<int>(c);
  if (!read[index]) {
    entries[index] = test::readLibraryEntries(caseDirectory(c) / "stotab.src").at(0);
    // Set only after the parse succeeds; if at(0) throws on a library without entries, the next
    // call reads again.
    read[index] = true;
  }
  return entries[index];
}

namespace {

// Forks a child that runs `program` in `dir` with STOTAB_JOBS = jobs and its
// standard output going to `out` (and its standard error to /dev/null).
pid_t start(const std::string& program, const std::string& argument, const std::filesystem::path& dir,
            int jobs, int out) {
  const pid_t child = fork();
  if (child < 0) throw std::runtime_error("fork failed");
  if (child == 0) {
    // The child leaves through _exit, which skips static destructors; a plain exit would delete
    // the scratch folder the parent still uses. Since the directory changes before the exec, a
    // relative program path is resolved from dir.
    if (chdir(dir.c_str()) != 0) _exit(127);
    const int null = open("/dev/null", O_WRONLY);
    // A negative out means that nobody reads the output.
    dup2(out < 0 ? null : out, 1);
    dup2(null, 2);
    setenv("STOTAB_JOBS", std::to_string(jobs).c_str(), 1);
    if (argument.empty()) {
      execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
    } else {
      execl(program.c_str(), program.c_str(), argument.c_str(), static_cast<char*>(nullptr));
    }
    _exit(127);
  }
  return child;
}

void expectSuccess(pid_t child, const std::string& program, const std::filesystem::path& dir) {
  int status = 0;
  // Death by a signal counts as a failure too, as does the 127 of a failed chdir or exec.
  if (waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    throw std::runtime_error(program + " failed in " + dir.string());
  }
}

}  // namespace

double runProcess(const std::string& program, const std::filesystem::path& dir, int jobs) {
  // The interval covers fork, exec and exit as well as the program's own work.
  const auto begin = std::chrono::steady_clock::now();
  expectSuccess(start(program, "", dir, jobs, -1), program, dir);
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
}

double peakMegabytes(const std::string& program, const std::filesystem::path& dir, int jobs) {
  int pipe_[2];
  if (pipe(pipe_) != 0) throw std::runtime_error("pipe failed");
  const pid_t child = start(STOTAB_PEAK_EXE, program, dir, jobs, pipe_[1]);
  // While the parent held its write end, a child that died without printing would leave the read
  // below waiting for ever.
  close(pipe_[1]);
  char text[64] = {};
  const ssize_t got = read(pipe_[0], text, sizeof text - 1);
  close(pipe_[0]);
  // Reaped before got is examined, so a failed run is reported as such rather than as a missing
  // figure.
  expectSuccess(child, program, dir);
  if (got <= 0) throw std::runtime_error("no peak memory for " + program);
  // For example, a printed 20480 becomes 20.0.
  return std::atof(text) / 1024.0;  // kilobytes
}

}  // namespace stotab::bench
