#!/usr/bin/python3
"""The density and the X-ray form factor of every entry of a library, as a
scientist would compute them with numpy from the closed forms, on one thread:
the side of the props benchmark that the tool is measured against.

    rho(r) = sum_i q_i R_i(r)^2 / 4 pi,  R_i = sum_j C_j N_j r^(n_j - 1) exp(-alpha_j r)
    f0(q)  = sum_i q_i sum_jk C_j C_k N_j N_k (m - 1)! Im[(a - i q)^-m] / q,
             m = n_j + n_k, a = alpha_j + alpha_k (and m! / a^(m + 1) at q = 0)

usage: props_numpy.py LIBRARY R_POINTS S_POINTS (json OUT.json | npz OUT.npz)
       props_numpy.py compare TOOL.json NUMPY.json   (the largest differences)
Grids as the tool's defaults: r from 1e-5 to 50 bohr logarithmic, s from 0 to
2 per angstrom equally spaced (q = 4 pi s times the bohr radius in angstrom).
"""

import json
import math
import sys

import numpy as np

BOHR_IN_ANGSTROM = 0.529177210903


def read_library(path):
    """The entries of a library file: per entry a list of (occupation, [(n, C, alpha)])."""
    entries, orbitals = [], None
    with open(path, encoding="ascii", errors="replace") as file:
        lines = file.read().splitlines()[1:]  # the title
    for line in lines:
        fields = line.split()
        if not fields or line.startswith("c"):
            if orbitals:
                entries.append(orbitals)
            orbitals = None
        elif fields[0] == "#":
            orbitals.append((int(fields[1]), []))
        elif orbitals is None:
            orbitals = []  # a header
        else:
            nl, c, alpha = int(fields[0]), float(fields[1]), float(fields[2])
            orbitals[-1][1].append((nl // 10, c, alpha))
    if orbitals:
        entries.append(orbitals)
    return entries


def norm(n, alpha):
    return math.sqrt((2 * alpha) ** (2 * n + 1) / math.factorial(2 * n))


def density(orbitals, r):
    rho = np.zeros_like(r)
    for occupation, terms in orbitals:
        radial = np.zeros_like(r)
        for n, c, alpha in terms:
            radial += c * norm(n, alpha) * r ** (n - 1) * np.exp(-alpha * r)
        rho += occupation * radial * radial / (4 * math.pi)
    return rho


def form_factor(orbitals, q):
    f0 = np.zeros_like(q)
    zero = q == 0
    qq = np.where(zero, 1.0, q)
    for occupation, terms in orbitals:
        for nj, cj, aj in terms:
            for nk, ck, ak in terms:
                m, a = nj + nk, aj + ak
                weight = occupation * cj * ck * norm(nj, aj) * norm(nk, ak)
                value = math.factorial(m - 1) * np.imag((a - 1j * qq) ** (-m)) / qq
                f0 += weight * np.where(zero, math.factorial(m) / a ** (m + 1), value)
    return f0


def compare(tool_path, numpy_path):
    """The largest relative differences of rho and f0 between the tool's JSON and ours."""
    with open(tool_path, encoding="utf-8") as file:
        tool = json.load(file)["entries"]
    with open(numpy_path, encoding="ascii") as file:
        ours = json.load(file)["entries"]
    worst = {"rho": 0.0, "f0": 0.0}
    for entry, mine in zip(tool, ours):
        for name, section in (("rho", "density"), ("f0", "formfactor")):
            a = np.array(entry["properties"][section][name], dtype=float)
            b = np.array(mine[name])
            scale = np.maximum(np.abs(a), 1e-300)
            worst[name] = max(worst[name], float(np.max(np.abs(a - b) / scale)))
    print(f"  numpy against the tool: {len(tool)} entries, largest relative difference "
          f"{worst['rho']:.1e} in rho, {worst['f0']:.1e} in f0")


def main():
    if sys.argv[1] == "compare":
        compare(sys.argv[2], sys.argv[3])
        return
    library, r_points, s_points, kind, out = sys.argv[1:6]
    r = np.geomspace(1e-5, 50.0, int(r_points))
    s = np.linspace(0.0, 2.0, int(s_points))
    q = 4 * math.pi * s * BOHR_IN_ANGSTROM
    results = [(density(o, r), form_factor(o, q)) for o in read_library(library)]
    if kind == "json":
        with open(out, "w", encoding="ascii") as file:
            json.dump({"r": r.tolist(), "s": s.tolist(),
                       "entries": [{"rho": rho.tolist(), "f0": f0.tolist()} for rho, f0 in results]}, file)
    else:
        np.savez(out, r=r, s=s, **{f"rho_{i}": rho for i, (rho, _) in enumerate(results)},
                 **{f"f0_{i}": f0 for i, (_, f0) in enumerate(results)})


if __name__ == "__main__":
    main()
