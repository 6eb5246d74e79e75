/*
 * Runs the built tool through a shell command and collects its exit status and output, with
 * scratch directories and whole-file helpers underneath. Each run keeps its capture files in a
 * TempDir of its own, outside the working directory it is given, so readTree on that directory
 * doesn't pick them up. File helpers throw when a file can't be opened, which ends a test at once
 * instead of comparing empty text.
 */
#include "support/test_support.h"

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

namespace stotab::test {

namespace fs = std::filesystem;

TempDir::TempDir() {
  static std::atomic<unsigned> counter{0};
  const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
  // create_directory returns false for a name already taken, so the loop tries the next counter
  // value; other failures throw and end it.
  for (;;) {
    path_ = fs::temp_directory_path() /
            ("stotab-test-" + std::to_string(::getpid()) + "-" + std::to_string(stamp) + "-" +
             std::to_string(counter++));
    if (fs::create_directory(path_)) break;
  }
}

TempDir::~TempDir() {
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  std::error_code ignored;
  fs::remove_all(path_, ignored);
}

void writeFile(const fs::path& file, std::string_view bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + file.string());
}

std::string readFile(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + file.string());
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

namespace {

// Single quotes can't be escaped inside single quotes, so each one closes the string, adds an
// escaped quote and reopens it: a'b becomes 'a'\''b'.
std::string shellQuote(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) {
    if (c == '\'') quoted += "'\\''";
    else quoted += c;
  }
  return quoted + "'";
}

}  // namespace

RunResult runTool(const fs::path& dir, std::string_view arguments) {
  RunOptions options;
  options.arguments = arguments;
  return runTool(dir, options);
}

RunResult runTool(const fs::path& dir, const RunOptions& options) {
  TempDir capture;
  const fs::path out = capture / "stdout";
  const fs::path err = capture / "stderr";
  std::string command = "cd " + shellQuote(dir.string()) + " && ";
  // Set in the shell, the limit is inherited by the tool; && keeps the tool from running without
  // it.
  if (options.memoryLimitKiB > 0) {
    command += "ulimit -v " + std::to_string(options.memoryLimitKiB) + " && ";
  }
  if (options.timeoutSeconds > 0) {
    command += "exec timeout -s KILL " + std::to_string(options.timeoutSeconds) + " ";
  }
  // Redirections come after the cd, so relative paths in the options resolve against dir.
  command += shellQuote(STOTAB_EXE) + " " + options.arguments + " > " +
             shellQuote(options.standardOutput.empty() ? out.string() : options.standardOutput) +
             " 2> " + shellQuote(err.string()) + " < " +
             shellQuote(options.standardInput.empty() ? "/dev/null" : options.standardInput);
  const int raw = std::system(command.c_str());
  RunResult result;
  result.status = (raw != -1 && WIFEXITED(raw)) ? WEXITSTATUS(raw) : -1;
  // With output redirected elsewhere the capture file doesn't exist, and readFile would throw.
  result.out = options.standardOutput.empty() ? readFile(out) : "";
  result.err = readFile(err);
  return result;
}

fs::path sourcePath(std::string_view relative) { return fs::path(STOTAB_SOURCE_DIR) / relative; }

std::map<std::string, std::string> readTree(const fs::path& root) {
  std::map<std::string, std::string> tree;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    if (entry.is_regular_file()) {
      // Only regular files get an entry, so an empty folder leaves no trace in the map.
      tree[fs::relative(entry.path(), root).generic_string()] = readFile(entry.path());
    }
  }
  return tree;
}

std::string crlf(std::initializer_list<std::string_view> lines) {
  std::string text;
  for (std::string_view line : lines) {
    text += line;
    text += "\r\n";
  }
  return text;
}

bool makeDevice(const std::filesystem::path& file, SystemDevice device) {
  return ::mknod(file.c_str(), S_IFCHR | 0666, makedev(1, static_cast<unsigned>(device))) == 0;
}

}  // namespace stotab::test
