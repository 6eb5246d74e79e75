#pragma once
// Test helpers: a scratch working directory, whole-file reads and writes, and a
// run of the built tool in a directory with its standard output, standard error
// and exit status captured.

#include <filesystem>
#include <map>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

namespace stotab::test {

class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(std::string_view name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

// A fixture that makes a fresh temporary directory the working directory of
// each test, for code that opens files by fixed names.
class InTempDirectory : public ::testing::Test {
 protected:
  void SetUp() override {
    home_ = std::filesystem::current_path();
    std::filesystem::current_path(dir_.path());
  }
  void TearDown() override { std::filesystem::current_path(home_); }

  const TempDir& dir() const { return dir_; }

 private:
  TempDir dir_;
  std::filesystem::path home_;
};

void writeFile(const std::filesystem::path& file, std::string_view bytes);
std::string readFile(const std::filesystem::path& file);

struct RunResult {
  int status = -1;
  std::string out;  // standard output, byte for byte
  std::string err;  // standard error, byte for byte
};

// Runs the built stotab in `dir` with the given arguments (already quoted for
// the shell, may be empty).
RunResult runTool(const std::filesystem::path& dir, std::string_view arguments = {});

// A run of the tool under conditions of its own.
struct RunOptions {
  std::string arguments;         // already quoted for the shell
  std::string standardOutput;    // a file to send standard output to instead of capturing it
  std::string standardInput;     // a file to read standard input from (default: /dev/null)
  int timeoutSeconds = 0;        // killed after this long (status then 137); 0: no limit
  long memoryLimitKiB = 0;       // address-space limit; 0: none (never under the sanitizers)
};
RunResult runTool(const std::filesystem::path& dir, const RunOptions& options);

// A file of the source tree, e.g. "examples/stotab.src".
std::filesystem::path sourcePath(std::string_view relative);

// Every file under `root` (folders descended), by its path relative to root
// ("tables/Ar-k2.htm"), with its bytes.
std::map<std::string, std::string> readTree(const std::filesystem::path& root);

// A character device at `file` (inside a test's folder) with the numbers of
// one of the system's own: the null device (1, 3), the zero device (1, 5) or
// the full device (1, 7), whose writes fail with ENOSPC. False when the
// process may not make device nodes.
enum class SystemDevice { kNull = 3, kZero = 5, kFull = 7 };
bool makeDevice(const std::filesystem::path& file, SystemDevice device);

// Joins lines into file text with CR LF after every line.
std::string crlf(std::initializer_list<std::string_view> lines);

}  // namespace stotab::test
