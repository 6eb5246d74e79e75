"""The module installs as the README says: with cmake --install, and with pip
offline (setuptools running CMake), and then imports with its version."""

import os
import re
import subprocess
import sys

import pytest

from conftest import SOURCE_DIR

VERSION = re.search(r"project\(stotab VERSION ([0-9.]+)",
                    (SOURCE_DIR / "CMakeLists.txt").read_text()).group(1)


def import_from(folder, tmp_path):
    env = dict(os.environ, PYTHONPATH=str(folder))
    result = subprocess.run(
        [sys.executable, "-c", "import stotab; print(stotab.__version__, stotab.__file__)"],
        env=env, cwd=tmp_path, check=True, capture_output=True, text=True)
    version, path = result.stdout.split()
    assert version == VERSION
    assert path.startswith(str(folder))


def test_cmake_install(build_dir, tmp_path):
    root = tmp_path / "root"
    subprocess.run(["cmake", "--install", str(build_dir), "--component", "python"],
                   env=dict(os.environ, DESTDIR=str(root)), check=True, capture_output=True)
    [init] = list(root.rglob("stotab/__init__.py"))
    import_from(init.parent.parent, tmp_path)


@pytest.mark.slow
def test_pip_install_offline(tmp_path):
    target = tmp_path / "site"
    env = dict(os.environ, STOTAB_PIP_BUILD_DIR=str(tmp_path / "cmake"), PIP_NO_INDEX="1")
    subprocess.run([sys.executable, "-m", "pip", "install", "--no-build-isolation", "--no-deps",
                    "--target", str(target), str(SOURCE_DIR)],
                   env=env, check=True, capture_output=True)
    import_from(target, tmp_path)
