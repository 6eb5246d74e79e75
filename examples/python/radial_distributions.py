#!/usr/bin/env python3
"""Loads a library, prints a table of its energies and saves a plot of the
radial distributions 4 pi r^2 rho(r) of a few atoms.

    python3 examples/python/radial_distributions.py [LIBRARY] [-o PLOT.png] [--atoms He,Ar,Nb]
"""

import argparse
import pathlib

import matplotlib

matplotlib.use("Agg")  # files only, no window
import matplotlib.pyplot as plt  # noqa: E402
import numpy as np  # noqa: E402

import stotab  # noqa: E402

HERE = pathlib.Path(__file__).resolve().parent


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("library", nargs="?", default=str(HERE.parent / "stotab.src"))
    parser.add_argument("-o", "--output", default="radial_distributions.png")
    parser.add_argument("--atoms", default="He,Ar,Cr,Nb", help="labels, comma-separated")
    args = parser.parse_args()

    lib = stotab.Library(args.library)
    print(f"{'entry':<6} {'configuration':<40} {'E (hartree)':>16} {'T (hartree)':>16} {'V/T':>10}")
    for entry in lib:
        report = entry.report()
        print(f"{entry.label:<6} {entry.configuration:<40} {report['total_energy']:16.9f} "
              f"{report['kinetic_energy']:16.9f} {report['virial_ratio']:10.7f}")

    r = np.geomspace(1e-3, 12.0, 2000)
    fig, ax = plt.subplots(figsize=(7, 4.5), layout="constrained")
    for label in args.atoms.split(","):
        entry = lib[label]
        ax.plot(r, entry.density(r)["radial_distribution"], label=f"{label} ({entry.configuration})")
    ax.set_xscale("log")
    ax.set_xlabel("r (bohr)")
    ax.set_ylabel(r"$4\pi r^2 \rho(r)$ (electrons / bohr)")
    ax.set_title("Radial distributions, " + pathlib.Path(args.library).name)
    ax.legend(fontsize="small")
    fig.savefig(args.output, dpi=120)
    print(f"plot: {args.output}")


if __name__ == "__main__":
    main()
