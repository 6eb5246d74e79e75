"""Properties on the caller's grids: closed forms, the command's JSON bit for
bit, what grids may be, and threads."""

import json
import math
import pathlib
import subprocess
import sys
import threading

import numpy as np
import pytest

import stotab

# Hydrogen 1s with one normalised term of exponent 1, occupation 1.
HYDROGEN = """hydrogen

    1    2    0    1.0    2
#  1   10  -0.5
   10   1.0   1.0

"""
BOHR_IN_ANGSTROM = 0.529177210903  # CODATA 2018


@pytest.fixture(scope="module")
def hydrogen():
    return stotab.Library.from_text(HYDROGEN, name="h.src")[0]


def test_hydrogen_closed_forms(hydrogen):
    r = np.linspace(0.0, 6.0, 13)
    # rho = |psi_1s|^2 = exp(-2 r) / pi.
    np.testing.assert_allclose(hydrogen.density(r)["rho"], np.exp(-2 * r) / math.pi, rtol=1e-14)
    p = np.linspace(0.0, 4.0, 9)
    # n(p) = 8 / (pi^2 (1 + p^2)^4) and J(q) = 8 / (3 pi (1 + q^2)^3).
    np.testing.assert_allclose(hydrogen.momentum(p)["n"], 8 / (math.pi**2 * (1 + p**2) ** 4),
                               rtol=1e-13)
    np.testing.assert_allclose(hydrogen.compton(p)["J"], 8 / (3 * math.pi * (1 + p**2) ** 3),
                               rtol=1e-13)
    # f0 = 16 / (q^2 + 4)^2 with q = 4 pi s in 1/bohr: 0.0705917... at s = 0.5 per angstrom.
    s = np.array([0.0, 0.5])
    q = 4 * math.pi * s * BOHR_IN_ANGSTROM
    f0 = hydrogen.form_factor(s=s)["f0"]
    np.testing.assert_allclose(f0, 16 / (q**2 + 4) ** 2, rtol=1e-13)
    assert abs(f0[1] - 0.0705917) < 1e-7
    np.testing.assert_allclose(hydrogen.form_factor(q=q)["f0"], f0, rtol=1e-14)


def test_moments_and_report(hydrogen):
    moments = hydrogen.moments()
    r = dict(zip(moments["r_powers"], moments["total"]["r"]))
    # <r^k> of hydrogen 1s: the integral of r^k 4 r^2 exp(-2 r), (k + 2)! / 2^(k + 1).
    for k in range(-1, 7):
        assert r[k] == pytest.approx(math.factorial(k + 2) / 2 ** (k + 1), rel=1e-14)
    report = hydrogen.report()
    # E = T + V = 1/2 - 1 for hydrogen 1s.
    assert report["total_energy"] == pytest.approx(-0.5, rel=1e-12)
    assert report["virial_ratio"] == pytest.approx(-2.0, rel=1e-12)
    assert report["orbitals"][0]["norm"] == pytest.approx(1.0, rel=1e-14)


def test_equals_the_commands_json(tool, example_library, tmp_path):
    out = tmp_path / "ar.json"
    subprocess.run([tool, "props", str(example_library), "--select", "18 18.0 2",
                    "--r-grid", "1e-3:30:257:log", "--p-grid", "0:20:101", "--s-grid", "0:2:51",
                    "--format", "json", "-o", str(out)], check=True, capture_output=True)
    entry = json.loads(out.read_text())["entries"][0]
    sections = entry["properties"]
    ar = stotab.Library(str(example_library))["Ar"]
    r = np.array(sections["density"]["r"])
    p = np.array(sections["momentum"]["p"])
    s = np.array(sections["formfactor"]["s"])
    density = ar.density(r)
    for name in ("rho", "rho_prime", "rho_second", "tau", "radial_distribution", "rho_core",
                 "rho_valence"):
        assert np.array_equal(density[name], np.array(sections["density"][name])), name
    assert np.array_equal(ar.momentum(p)["n"], np.array(sections["momentum"]["n"]))
    assert np.array_equal(ar.compton(p)["J"], np.array(sections["compton"]["J"]))
    assert np.array_equal(ar.form_factor(s=s)["f0"], np.array(sections["formfactor"]["f0"]))
    assert ar.report()["total_energy"] == entry["report"]["total_energy"]


@pytest.mark.parametrize("grid, points", [
    ([0.0, 1.0, 2.0], 3),                           # a list
    (np.arange(4), 4),                              # integers
    (np.linspace(0.0, 3.0, 8)[::2], 4),             # not contiguous
    (np.array([], dtype=np.float64), 0),            # empty
    (np.linspace(0.0, 3.0, 5).astype(np.float32), 5),
])
def test_grids_of_every_kind(hydrogen, grid, points):
    d = hydrogen.density(grid)
    assert d["rho"].shape == (points,) and d["rho"].dtype == np.float64
    np.testing.assert_allclose(d["rho"], np.exp(-2 * np.asarray(grid, float)) / math.pi,
                               rtol=1e-6)
    assert hydrogen.orbitals(grid)["R"].shape == (1, points)


@pytest.mark.parametrize("grid", [
    [0.0, float("nan")],
    [1.0, float("inf")],
    [-1.0],
    np.zeros((2, 2)),
    ["a"],
    ["0.5"],
])
def test_grids_refused(hydrogen, grid):
    with pytest.raises(ValueError):
        hydrogen.density(grid)


def test_core_choices(example_library):
    ar = stotab.Library(str(example_library))["Ar"]
    r = np.linspace(0.1, 3.0, 7)
    default = ar.density(r)
    # The default core of Ar is the neon core: 1s, 2s, 2p.
    np.testing.assert_array_equal(ar.density(r, core="1s,2s,2p")["rho_core"], default["rho_core"])
    np.testing.assert_array_equal(ar.density(r, core=[1, 2, 3])["rho_core"], default["rho_core"])
    assert not ar.density(r, core="none")["rho_core"].any()
    with pytest.raises(ValueError, match="no orbital 4d"):
        ar.density(r, core=["4d"])


def test_two_threads_give_the_same_arrays(example_library):
    nb = stotab.Library(str(example_library))["Nb"]
    r = np.geomspace(1e-4, 40.0, 20000)
    expected = nb.density(r, jobs=1)["rho"]
    results = [None, None]

    def work(i):
        results[i] = nb.density(r, jobs=2)["rho"]

    threads = [threading.Thread(target=work, args=(i,)) for i in range(2)]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    for result in results:
        assert np.array_equal(result, expected)


def test_every_thread_count_gives_the_same_bits(example_library):
    # The grid's runs of points go to the threads differently for each count;
    # 20001 points end in a part run. The default is every processor.
    nb = stotab.Library(str(example_library))["Nb"]
    r = np.geomspace(1e-4, 40.0, 20001)
    one = nb.density(r, jobs=1)
    for jobs in (None, 3, 16):
        other = nb.density(r, jobs=jobs)
        for name in one:
            assert np.array_equal(one[name].view(np.int64), other[name].view(np.int64)), (jobs, name)


# Prints the growth of the peak memory while density runs on a contiguous
# float64 grid of N points, in units of the grid's size (Linux: clear_refs 5
# sets the peak to the present size).
PEAK_SCRIPT = """
import sys, numpy as np, stotab
def peak():
    for line in open("/proc/self/status"):
        if line.startswith("VmHWM:"):
            return int(line.split()[1]) * 1024
entry = stotab.Library.from_text(sys.argv[1])[0]
n = int(sys.argv[2])
r = np.linspace(0.0, 20.0, n)
entry.density(r[:1000], jobs=1)
with open("/proc/self/clear_refs", "w") as f:
    f.write("5")
before = peak()
entry.density(r, jobs=1)
print((peak() - before) / r.nbytes)
"""


def test_a_contiguous_float64_grid_is_not_copied(tmp_path):
    if not pathlib.Path("/proc/self/clear_refs").exists():
        pytest.skip("needs Linux's /proc/self/clear_refs")
    growth = float(subprocess.run([sys.executable, "-c", PEAK_SCRIPT, HYDROGEN, "2000000"],
                                  check=True, capture_output=True, text=True).stdout)
    # The eight result arrays, each as large as the grid, and a little more; a
    # copy of the grid would add one more (measured: 8.07 without, 10.05 with
    # the two copies the module made before).
    assert 7.9 < growth < 8.5


def test_term_energy_of_helium_on_one_term():
    # 1s2 on one term of exponent alpha: E = alpha^2 - 2 Z alpha + 5 alpha / 8, which at
    # alpha = 27/16 is -(27/16)^2 = -2.84765625 (the variational helium).
    helium = stotab.Library.from_text(
        "helium\n\n    2    1    0    2.0    2\n#  2   10  -0.9\n   10   1.0   1.6875\n\n")[0]
    term = helium.term()
    assert term["symbol"] == "1S" and term["S"] == 0 and term["L"] == 0
    assert term["occurrences"] == 1 and term["reason"] is None
    assert term["total_energy"] == pytest.approx(-2.84765625, rel=1e-14)
    assert term["kinetic_energy"] == pytest.approx(2.84765625, rel=1e-14)
    assert term["virial_ratio"] == pytest.approx(-2.0, rel=1e-14)
    assert term["average_energy"] == pytest.approx(-2.84765625, rel=1e-14)
    kinds = sorted((c["kind"], c["k"], c["orbitals"], c["fraction"]) for c in term["coefficients"])
    assert kinds == [("F", 0, (1, 1), "1"), ("h", 0, (1, 1), "2")]


def test_a_term_the_configuration_cannot_make():
    # 1s1 cannot be a singlet: no energy, and the reason says so.
    bad = HYDROGEN.replace("    1    2    0", "    1    1    0")
    term = stotab.Library.from_text(bad)[0].term()
    assert term["total_energy"] is None and term["occurrences"] == 0 and term["reason"]
