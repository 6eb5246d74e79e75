#pragma once
// A program run to its end through stotab_peak, which prints the run's peak
// resident memory: the wall time, the peak and the exit status.

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace stotab::bench {

struct PeakRun {
  double seconds = 0.0;
  double megabytes = 0.0;  // peak resident memory
  int status = -1;         // the exit status; -1 when the run did not exit
};

// Runs `command` (the program and its arguments) in `dir` with `environment`
// added to the process's, its standard output read for the peak. A run that
// cannot be started, or that tells no peak, throws.
PeakRun runWithPeak(const std::filesystem::path& dir, const std::vector<std::string>& command,
                    const std::vector<std::pair<std::string, std::string>>& environment = {});

}  // namespace stotab::bench
