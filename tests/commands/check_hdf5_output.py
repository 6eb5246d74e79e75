#!/usr/bin/python3
"""Reads back the HDF5 file of `stotab props --format hdf5` with h5py: its
layout (a group per entry named as on the site, a dataset per quantity and
grid, units and grid ranges as attributes, the basis and the report's
energies), values against closed forms for hydrogen, every dataset against
the JSON of the same request bit for bit, and the file's writing (renamed
into place, nothing left behind, targets HDF5 cannot take refused). Exits 77
(skipped) when h5py is not installed.

usage: check_hdf5_output.py TOOL SOURCE_DIR
"""

import json
import math
import os
import struct
import subprocess
import sys
import tempfile

SKIPPED = 77

# Hydrogen 1s with one term of exponent 1: R = 2 exp(-r).
HYDROGEN = "hydrogen\n\n1 2 0 1.0 1\n# 1 10 -0.5\n 10 1.0 1.0\n\n"
GRIDS = ["--r-grid", "0:4:5", "--p-grid", "0.5:2:4", "--s-grid", "0:1:3"]
BOHR_IN_ANGSTROM = 0.529177210903  # CODATA 2018


def run(tool, folder, *arguments, status=0):
    result = subprocess.run([tool, *arguments], cwd=folder, capture_output=True, check=False)
    if result.returncode != status:
        sys.exit(f"stotab {' '.join(arguments)}: status {result.returncode}, not {status}: "
                 f"{result.stderr.decode()}")
    return result


def bits(value):
    return struct.pack("<d", value)


class Problems:
    def __init__(self):
        self.list = []

    def expect(self, condition, message):
        if not condition:
            self.list.append(message)

    def close(self, value, expected, tolerance, message):
        self.expect(abs(value - expected) <= tolerance * abs(expected),
                    f"{message}: {value!r}, expected {expected!r}")


def same_values(problems, name, dataset, numbers):
    """A dataset and the JSON's array: equal bits, NaN and infinities where JSON has null."""
    values = list(dataset[()])
    if len(values) != len(numbers):
        problems.list.append(f"{name}: {len(values)} values, the JSON {len(numbers)}")
        return
    for value, number in zip(values, numbers):
        if number is None:
            problems.expect(not math.isfinite(value), f"{name}: {value} where the JSON has null")
        elif bits(float(value)) != bits(float(number)):
            problems.list.append(f"{name}: {value!r} against the JSON's {number!r}")
            return


def check_against_json(problems, h5file, document):
    for entry, name in zip(document["entries"], h5file):
        group = h5file[name]
        problems.expect(group.attrs["entry"] == entry["entry"], f"{name}: entry number")
        for section, values in entry["properties"].items():
            if section == "moments":
                same_values(problems, f"{name}/moments/r", group["moments/r"], values["total"]["r"])
                continue
            grid = group[section]
            for key, value in values.items():
                if key in ("grid", "units"):
                    continue
                if key == "beyond_end":
                    for member in ("at", "fraction"):
                        problems.expect(bits(float(grid.attrs["beyond_end_" + member]))
                                        == bits(float(value[member])),
                                        f"{name}/{section}: beyond_end {member}")
                    continue
                if key == "orbitals":
                    for quantity, orbitals in value.items():
                        for label, numbers in orbitals.items():
                            path = f"orbitals/{quantity}/{label}"
                            same_values(problems, f"{name}/{section}/{path}", grid[path], numbers)
                else:
                    same_values(problems, f"{name}/{section}/{key}", grid[key], value)
                    unit = values["units"][key]
                    problems.expect(grid[key].attrs["unit"] == unit, f"{name}/{section}/{key}: unit")
            for key in ("from", "to", "points", "spacing", "variable", "unit"):
                problems.expect(grid.attrs[key] == values["grid"][key], f"{name}/{section}: {key}")


def main():
    try:
        import h5py
    except ImportError:
        print("python3-h5py is not installed: skipped")
        return SKIPPED
    tool, source = sys.argv[1], sys.argv[2]
    problems = Problems()
    with tempfile.TemporaryDirectory() as folder:
        with open(os.path.join(folder, "h.src"), "w", encoding="ascii") as file:
            file.write(HYDROGEN)
        demo = os.path.join(source, "examples", "stotab.src")

        # Hydrogen against its closed forms.
        run(tool, folder, "props", "h.src", "--entry", "1", "--format", "hdf5", "-o", "h.h5", *GRIDS)
        with h5py.File(os.path.join(folder, "h.h5"), "r") as h5:
            problems.expect(list(h5) == ["H-k1"], f"groups {list(h5)}")
            problems.expect(h5.attrs["tool"] == "stotab" and h5.attrs["schema_version"] == 2, "file attributes")
            h = h5["H-k1"]
            density = h["density"]
            for r, rho in zip(density["r"][()], density["rho"][()]):
                problems.close(rho, math.exp(-2 * r) / math.pi, 1e-14, f"rho({r})")  # R^2 / 4 pi
            problems.expect(density["rho"].attrs["unit"] == "bohr^-3", "the unit of rho")
            problems.expect(density.attrs["spacing"] == "linear" and density.attrs["points"] == 5
                            and density.attrs["from"] == 0.0 and density.attrs["to"] == 4.0, "r grid")
            form = h["formfactor"]
            for s, f0 in zip(form["s"][()], form["f0"][()]):
                q = 4 * math.pi * s * BOHR_IN_ANGSTROM
                problems.close(f0, 16 / (q * q + 4) ** 2, 1e-13, f"f0({s})")
            # <r> = 3/2 and <r^2> = 3 bohr^2 of hydrogen 1s.
            problems.close(h["moments/r"][3], 1.5, 1e-14, "<r>")
            problems.close(h["moments/r"][4], 3.0, 1e-14, "<r^2>")
            # E = alpha^2 / 2 - Z alpha = -1/2 hartree for alpha = 1.
            report = h["report"]
            problems.close(report.attrs["total_energy"], -0.5, 1e-14, "total energy")
            problems.expect(report.attrs["total_energy_unit"] == "hartree", "the energy's unit")
            term = h["term"]  # the header's 2S: the same energy, exactly from its expression
            problems.expect(term.attrs["symbol"] == "2S" and term.attrs["occurrences"] == 1, "term")
            problems.close(term.attrs["total_energy"], -0.5, 1e-14, "the term's energy")
            problems.expect(list(term.attrs["kind"]) == ["h"] and list(term.attrs["fraction"]) == ["1"],
                            f"the term's expression {list(term.attrs['kind'])}")
            basis = h["basis/1s"]
            problems.expect(list(basis.attrs["alpha"]) == [1.0] and basis.attrs["occupation"] == 1,
                            "the basis")
            problems.expect(h.attrs["ion"] == "H" and h.attrs["charge"] == 0, "the entry's attributes")

        # Every entry of the demo library, and the same request as JSON.
        arguments = ["props", demo, "--all", *GRIDS]
        run(tool, folder, *arguments, "--format", "hdf5", "-o", "all.h5")
        document = json.loads(run(tool, folder, *arguments).stdout)
        with h5py.File(os.path.join(folder, "all.h5"), "r") as h5:
            names = list(h5)
            problems.expect(sorted(names) == sorted(["He-k2", "Li-k2", "Be-k2", "C-k2", "Ne-k2", "Ar-k2",
                                                     "Cr-k2", "Nb-k2"]), f"groups {names}")
            order = sorted(names, key=lambda n: h5[n].attrs["entry"])
            check_against_json(problems, {n: h5[n] for n in order}, document)

        # Written under another name and renamed: a hard link to the old
        # file keeps the old bytes; nothing else is left in the folder.
        with open(os.path.join(folder, "old.h5"), "wb") as file:
            file.write(b"old bytes")
        os.link(os.path.join(folder, "old.h5"), os.path.join(folder, "link.h5"))
        run(tool, folder, "props", "h.src", "--entry", "1", "--format", "hdf5", "-o", "old.h5", *GRIDS)
        with open(os.path.join(folder, "link.h5"), "rb") as file:
            problems.expect(file.read() == b"old bytes", "the old file was written in place")
        os.chmod(os.path.join(folder, "old.h5"), 0o600)  # a replaced file keeps its mode
        run(tool, folder, "props", "h.src", "--entry", "1", "--format", "hdf5", "-o", "old.h5", *GRIDS)
        problems.expect(os.stat(os.path.join(folder, "old.h5")).st_mode & 0o777 == 0o600, "the mode")
        problems.expect(not any(name.endswith(".tmp") for name in os.listdir(folder)),
                        f"temporary files left: {os.listdir(folder)}")

        # A link names the file to replace: the link stays, its file gets the output.
        with open(os.path.join(folder, "target.h5"), "wb") as file:
            file.write(b"old bytes")
        os.symlink("target.h5", os.path.join(folder, "link-to-target.h5"))
        run(tool, folder, "props", "h.src", "--entry", "1", "--format", "hdf5", "-o", "link-to-target.h5",
            *GRIDS)
        problems.expect(os.readlink(os.path.join(folder, "link-to-target.h5")) == "target.h5",
                        "the link was replaced")
        with h5py.File(os.path.join(folder, "target.h5"), "r") as h5:
            problems.expect(list(h5) == ["H-k1"], "the link's file does not hold the output")

        # HDF5 needs a file it can seek: a FIFO is refused, and so is standard output.
        os.mkfifo(os.path.join(folder, "fifo"))
        refused = run(tool, folder, "props", "h.src", "--entry", "1", "--format", "hdf5", "-o", "fifo",
                      status=3)
        problems.expect(b"not a regular file" in refused.stderr, refused.stderr.decode())
        refused = run(tool, folder, "props", "h.src", "--entry", "1", "--format", "hdf5", status=2)
        problems.expect(b"--format hdf5 needs -o FILE" in refused.stderr, refused.stderr.decode())
    for problem in problems.list[:20]:
        print(problem)
    print(f"{len(problems.list)} problems")
    return 1 if problems.list else 0


if __name__ == "__main__":
    sys.exit(main())
