"""The example script runs on the bundled library and saves its plot."""

import pathlib
import subprocess
import sys

from conftest import SOURCE_DIR


def test_example_prints_energies_and_saves_a_plot(tmp_path):
    plot = tmp_path / "rd.png"
    result = subprocess.run(
        [sys.executable, str(SOURCE_DIR / "examples" / "python" / "radial_distributions.py"),
         "-o", str(plot)], check=True, capture_output=True, text=True)
    lines = result.stdout.splitlines()
    # The bundled He: E = -2.861679996 hartree, as published (the report's sum agrees to 1e-8).
    he = next(line for line in lines if line.startswith("He "))
    assert abs(float(he.split()[2]) + 2.861679996) < 1e-6
    assert plot.read_bytes()[:8] == b"\x89PNG\r\n\x1a\n"
