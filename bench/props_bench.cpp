// stotab_props_bench: `stotab props` against the numpy evaluation of the same
// quantities (bench/props_numpy.py, run by /usr/bin/python3 on one thread),
// and the peak memory of props where the work is largest. Not a timed test:
// it prints what it measured.
//
//   1. --all on 54 heavy entries (each shaped like a 54-electron atom), rho on
//      10^4 points of r and f0 on 1000 points of s: JSON, one thread, against
//      numpy writing JSON; the two files' rho compared.
//   2. The same with 10^5 points of r: HDF5 against numpy writing .npz.
//   3. Peak memory of --all on a library of 10^5 entries (helium, 5 terms).
//   4. Peak memory of one heavy entry with every property on grids of 10^6
//      points, on 1, 4 and every thread, HDF5 and JSON.
//
// usage: stotab_props_bench [RUNS]   (RUNS of each timing, default 3; the medians)

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "heavy_library.h"
#include "peak_run.h"

namespace {

namespace fs = std::filesystem;

// Runs PROGRAM ARGUMENTS... in `dir` through stotab_peak, numpy on one
// thread: wall time and peak memory. A failed run throws.
stotab::bench::PeakRun run(const fs::path& dir, const std::vector<std::string>& command) {
  const stotab::bench::PeakRun r =
      stotab::bench::runWithPeak(dir, command, {{"OMP_NUM_THREADS", "1"}, {"OPENBLAS_NUM_THREADS", "1"}});
  if (r.status != 0) {
    std::string line;
    for (const std::string& argument : command) line += argument + " ";
    throw std::runtime_error("failed: " + line);
  }
  return r;
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

const std::string kNumpy = STOTAB_SOURCE_DIR "/bench/props_numpy.py";

// The tool and numpy one after the other, `runs` times: the medians.
void againstNumpy(const fs::path& dir, int runs, const std::vector<std::string>& tool,
                  const std::vector<std::string>& numpy, const char* title) {
  std::vector<double> toolTimes, numpyTimes, toolMemory, numpyMemory;
  for (int i = 0; i < runs; ++i) {
    const auto a = run(dir, tool);
    const auto b = run(dir, numpy);
    toolTimes.push_back(a.seconds);
    numpyTimes.push_back(b.seconds);
    toolMemory.push_back(a.megabytes);
    numpyMemory.push_back(b.megabytes);
  }
  const double t = median(toolTimes), n = median(numpyTimes);
  std::printf("%s\n  tool  %8.3f s  %7.1f MB\n  numpy %8.3f s  %7.1f MB\n  numpy / tool %.1f\n",
              title, t, median(toolMemory), n, median(numpyMemory), n / t);
  std::fflush(stdout);
}

void memoryOnly(const fs::path& dir, const std::vector<std::string>& tool, const char* title) {
  const auto r = run(dir, tool);
  std::printf("%-58s %8.2f s  %7.1f MB\n", title, r.seconds, r.megabytes);
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
  const fs::path dir =
      fs::temp_directory_path() / ("stotab_props_bench." + std::to_string(getpid()));
  fs::create_directories(dir);
  try {
    std::ofstream(dir / "heavy54.src") << stotab::bench::heavyLibrary(54);
    std::ofstream(dir / "heavy1.src") << stotab::bench::heavyLibrary(1);
    {
      std::ofstream helium(dir / "helium100000.src");
      helium << "10^5 helium entries\n\n";
      for (int e = 0; e < 100000; ++e) {
        helium << "2 1 0 2.0 2\n# 2 10 -0.9179556\n 20 0.0008103 6.437494\n 10 0.0798826 3.384356\n"
                  " 10 0.180161 2.177906\n 10 0.7407925 1.455077\n 20 0.0272015 1.354958\n\n";
      }
    }
    const std::string tool = STOTAB_EXE;
    const std::string python = "/usr/bin/python3";

    againstNumpy(
        dir, runs,
        {tool, "props", "heavy54.src", "--all", "--what", "density,formfactor", "--r-grid",
         "1e-5:50:10000:log", "--s-grid", "0:2:1000", "--jobs", "1", "-o", "tool.json"},
        {python, kNumpy, "heavy54.src", "10000", "1000", "json", "numpy.json"},
        "props --all, 54 heavy entries, rho on 10^4 points and f0 on 1000, JSON, one thread:");
    const std::string compare = python + " " + kNumpy + " compare '" +
                                (dir / "tool.json").string() + "' '" +
                                (dir / "numpy.json").string() + "'";
    if (std::system(compare.c_str()) != 0) throw std::runtime_error("failed: " + compare);
    againstNumpy(dir, runs,
                 {tool, "props", "heavy54.src", "--all", "--what", "density,formfactor", "--r-grid",
                  "1e-5:50:100000:log", "--s-grid", "0:2:1000", "--jobs", "1", "--format", "hdf5",
                  "-o", "tool.h5"},
                 {python, kNumpy, "heavy54.src", "100000", "1000", "npz", "numpy.npz"},
                 "the same with rho on 10^5 points, HDF5 (numpy: .npz), one thread:");

    std::printf("peak memory\n");
    const std::string all = std::to_string(std::max(1u, std::thread::hardware_concurrency()));
    for (const std::string& jobs : {std::string("1"), all}) {
      memoryOnly(dir,
                 {tool, "props", "helium100000.src", "--all", "--what", "moments,density",
                  "--r-grid", "0.1:10:10", "--jobs", jobs},
                 ("  --all on 10^5 entries, JSON, --jobs " + jobs).c_str());
    }
    const std::vector<std::string> huge = {tool,
                                           "props",
                                           "heavy1.src",
                                           "--entry",
                                           "1",
                                           "--r-grid",
                                           "1e-5:50:1000000:log",
                                           "--p-grid",
                                           "1e-4:100:1000000:log",
                                           "--s-grid",
                                           "0:2:1000000"};
    for (const std::string& jobs : {std::string("1"), std::string("4"), all}) {
      std::vector<std::string> hdf5 = huge;
      hdf5.insert(hdf5.end(), {"--jobs", jobs, "--format", "hdf5", "-o", "huge.h5"});
      memoryOnly(dir, hdf5, ("  one heavy entry, 10^6-point grids, HDF5, --jobs " + jobs).c_str());
    }
    std::vector<std::string> json = huge;
    json.insert(json.end(), {"--jobs", all});
    memoryOnly(dir, json, ("  one heavy entry, 10^6-point grids, JSON, --jobs " + all).c_str());
  } catch (const std::exception& error) {
    std::fprintf(stderr, "stotab_props_bench: %s\n", error.what());
    fs::remove_all(dir);
    return 1;
  }
  fs::remove_all(dir);
  return 0;
}
