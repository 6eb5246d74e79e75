#!/usr/bin/env python3
"""The density rho(r) of one library entry on a million-point grid, three ways,
side by side on one thread:

  module   stotab's Python module: entry.density(r, jobs=1) (every density quantity);
  kernel   the same C++ computation in process, without Python (stotab_density_kernel);
  numpy    the closed form of rho written with numpy, as a scientist would.

    PYTHONPATH=build/python python3 bench/python_density.py [LIBRARY] [LABEL] [--points N]

Prints the best of --repeats runs of each, and the ratios.
"""

import argparse
import math
import pathlib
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


def best_of(repeats, work):
    best = math.inf
    for _ in range(repeats):
        start = time.perf_counter()
        work()
        best = min(best, time.perf_counter() - start)
    return best


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("library", nargs="?", default=str(ROOT / "examples" / "stotab.src"))
    parser.add_argument("label", nargs="?", default="Nb")
    parser.add_argument("--points", type=int, default=1_000_000)
    parser.add_argument("--repeats", type=int, default=5)
    parser.add_argument("--kernel", default=str(ROOT / "build" / "bench" / "stotab_density_kernel"))
    args = parser.parse_args()

    entry = stotab.Library(args.library)[args.label]
    r = np.geomspace(1e-4, 40.0, args.points)
    module = best_of(args.repeats, lambda: entry.density(r, jobs=1))
    numpy = best_of(args.repeats, lambda: numpy_rho(entry, r))
    relative = np.max(np.abs(numpy_rho(entry, r) - entry.density(r)["rho"]) /
                      np.maximum(entry.density(r)["rho"], 1e-300))
    kernel = float(subprocess.run([args.kernel, args.library, args.label, str(args.points),
                                   str(args.repeats)], check=True, capture_output=True,
                                  text=True).stdout)
    print(f"{entry.label} ({entry.nei} electrons, {len(entry.orbitals)} orbitals), "
          f"{args.points} points, one thread, best of {args.repeats}")
    print(f"  module {module:8.3f} s   kernel {kernel:8.3f} s   numpy (rho only) {numpy:8.3f} s")
    print(f"  module / kernel {module / kernel:5.2f}   numpy / module {numpy / module:5.1f}"
          f"   largest relative difference of rho {relative:.1e}")


if __name__ == "__main__":
    main()
