"""Shared fixtures: the built module (PYTHONPATH from CTest), the built tool and
the bundled example library."""

import os
import pathlib

import pytest

SOURCE_DIR = pathlib.Path(__file__).resolve().parents[2]


@pytest.fixture(scope="session")
def example_library():
    return SOURCE_DIR / "examples" / "stotab.src"


@pytest.fixture(scope="session")
def tool():
    exe = os.environ.get("STOTAB_EXE")
    if not exe:
        pytest.skip("STOTAB_EXE names the built tool (CTest sets it)")
    return exe


def pytest_configure(config):
    config.addinivalue_line("markers", "slow: builds the module anew (pip install)")


@pytest.fixture(scope="session")
def build_dir():
    path = os.environ.get("STOTAB_BUILD_DIR")
    if not path:
        pytest.skip("STOTAB_BUILD_DIR names the CMake build (CTest sets it)")
    return pathlib.Path(path)
