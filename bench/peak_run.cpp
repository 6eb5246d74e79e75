/*
 * Forks stotab_peak with the command as its arguments and reads the peak it prints through a pipe.
 * A command that exits with a nonzero status is returned in the result, not thrown, so callers
 * must look at status themselves.
 */
#include "peak_run.h"

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <stdexcept>

namespace stotab::bench {

PeakRun runWithPeak(const std::filesystem::path& dir, const std::vector<std::string>& command,
                    const std::vector<std::pair<std::string, std::string>>& environment) {
  std::vector<std::string> arguments{STOTAB_PEAK_EXE};
  arguments.insert(arguments.end(), command.begin(), command.end());
  int pipe_[2];
  if (pipe(pipe_) != 0) throw std::runtime_error("pipe failed");
  const auto begin = std::chrono::steady_clock::now();
  const pid_t child = fork();
  if (child < 0) throw std::runtime_error("fork failed");
  if (child == 0) {
    if (chdir(dir.c_str()) != 0) _exit(127);
    dup2(pipe_[1], 1);
    for (const auto& [name, value] : environment) setenv(name.c_str(), value.c_str(), 1);
    std::vector<char*> argv;
    // execv takes mutable pointers ended by a null; they point into arguments, which must outlive
    // this loop.
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(127);
  }
  // With this end left open, the read would never see end of file from a silent child.
  close(pipe_[1]);
  char text[64] = {};
  const ssize_t got = read(pipe_[0], text, sizeof text - 1);
  close(pipe_[0]);
  int status = 0;
  // Reaped before the check on got, so the throw below leaves no zombie behind.
  waitpid(child, &status, 0);
  PeakRun run;
  run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  if (got <= 0) {
    std::string line;
    for (const std::string& argument : command) line += argument + " ";
    throw std::runtime_error("no peak memory for: " + line);
  }
  run.megabytes = std::atof(text) / 1024.0;  // kilobytes
  return run;
}

}  // namespace stotab::bench
