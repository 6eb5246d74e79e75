#!/usr/bin/env python3
"""The density rho(r) of one library entry on a million-point grid, three ways:

  module   stotab's Python module: entry.density(r, jobs=J) (all eight density quantities);
  kernel   the same C++ computation in process, without Python (stotab_density_kernel);
  numpy    the closed form of rho alone written with numpy, as a scientist would (one thread).

    PYTHONPATH=build/python python3 bench/python_density.py [LIBRARY] [LABEL] [--points N]

The module and the kernel run on one thread and on J threads (the module's default:
STOTAB_JOBS or every processor). The runs alternate, round after round, so that the
machine's load falls on all of them alike; prints the median and the best of the
rounds, the ratios of the medians, and the load average.
"""

import argparse
import math
import os
import pathlib
import statistics
import subprocess
import time

import numpy as np

import stotab

ROOT = pathlib.Path(__file__).resolve().parents[1]


def numpy_rho(entry, r):
    """rho = sum_i q_i R_i^2 / 4 pi, R_i = sum_j C_j N_j r^(n_j - 1) exp(-alpha_j r),
    N = (2 alpha)^(n + 1/2) / sqrt((2n)!)."""
    rho = np.zeros_like(r)
    for orbital in entry.orbitals:
        if orbital.occupation == 0:
            continue
        radial = np.zeros_like(r)
        for term in orbital.terms:
            n, alpha = int(term["n"]), float(term["alpha"])
            norm = (2 * alpha) ** (n + 0.5) / math.sqrt(math.factorial(2 * n))
            radial += term["C"] * norm * r ** (n - 1) * np.exp(-alpha * r)
        rho += orbital.occupation * radial**2
    return rho / (4 * math.pi)


def timed(work):
    start = time.perf_counter()
    work()
    return time.perf_counter() - start


def default_jobs():
    jobs = os.environ.get("STOTAB_JOBS", "")
    return int(jobs) if jobs.isdigit() and int(jobs) > 0 else len(os.sched_getaffinity(0))


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("library", nargs="?", default=str(ROOT / "bench" / "cs.src"))
    parser.add_argument("label", nargs="?", default="Cs")
    parser.add_argument("--points", type=int, default=1_000_000)
    parser.add_argument("--rounds", type=int, default=7)
    parser.add_argument("--kernel", default=str(ROOT / "build" / "bench" / "stotab_density_kernel"))
    args = parser.parse_args()

    entry = stotab.Library(args.library)[args.label]
    r = np.geomspace(1e-4, 40.0, args.points)
    jobs = default_jobs()

    def kernel(threads):
        # The better of two runs in one process: the second finds its memory
        # warm, as the module's runs after the first do.
        return float(subprocess.run([args.kernel, args.library, args.label, str(args.points), "2",
                                     str(threads)], check=True, capture_output=True,
                                    text=True).stdout)

    runs = {"module 1": [], "kernel 1": [], f"module {jobs}": [], f"kernel {jobs}": [],
            "numpy": []}
    load = os.getloadavg()[0]
    for _ in range(args.rounds):
        runs["module 1"].append(timed(lambda: entry.density(r, jobs=1)))
        runs["kernel 1"].append(kernel(1))
        runs[f"module {jobs}"].append(timed(lambda: entry.density(r)))
        runs[f"kernel {jobs}"].append(kernel(jobs))
        runs["numpy"].append(timed(lambda: numpy_rho(entry, r)))
    load = (load + os.getloadavg()[0]) / 2
    median = {name: statistics.median(times) for name, times in runs.items()}
    rho = entry.density(r)["rho"]
    relative = np.max(np.abs(numpy_rho(entry, r) - rho) / np.maximum(rho, 1e-300))

    print(f"{entry.label} ({entry.nei} electrons, {len(entry.orbitals)} orbitals), "
          f"{args.points} points, {args.rounds} rounds, load average {load:.1f} "
          f"on {os.cpu_count()} processors")
    for name, times in runs.items():
        print(f"  {name:12s} median {median[name]:7.3f} s   best {min(times):7.3f} s")
    for threads in (1, jobs):
        module, kernel_time = median[f"module {threads}"], median[f"kernel {threads}"]
        print(f"  {threads:2d} thread(s): module / kernel {module / kernel_time:5.2f}   "
              f"numpy / module {median['numpy'] / module:5.1f}")
    print(f"  largest relative difference of rho from numpy's {relative:.1e}")


if __name__ == "__main__":
    main()
