"""pip install --no-build-isolation .   (offline, with the system's setuptools)

Builds the Python module stotab with CMake (the same build as the tool's, the
module target alone) for the interpreter that runs pip, and installs the package.
"""

import os
import pathlib
import re
import shutil
import subprocess
import sys

from setuptools import Extension, setup
from setuptools.command.build_ext import build_ext

ROOT = pathlib.Path(__file__).resolve().parent


def version():
    text = (ROOT / "CMakeLists.txt").read_text()
    return re.search(r"project\(stotab VERSION ([0-9.]+)", text).group(1)


class CMakeBuild(build_ext):
    """Configures the project in the build folder and builds the module target."""

    def build_extension(self, ext):
        # STOTAB_PIP_BUILD_DIR puts CMake's build elsewhere than setuptools' folder.
        build_dir = pathlib.Path(os.environ.get("STOTAB_PIP_BUILD_DIR") or
                                 pathlib.Path(self.build_temp).resolve() / "cmake")
        build_dir.mkdir(parents=True, exist_ok=True)
        subprocess.run(["cmake", "-S", str(ROOT), "-B", str(build_dir), "-DCMAKE_BUILD_TYPE=Release",
                        "-DSTOTAB_BUILD_TESTS=OFF", "-DSTOTAB_BUILD_BENCH=OFF",
                        f"-DPython3_EXECUTABLE={sys.executable}"], check=True)
        jobs = str(os.cpu_count() or 1)
        subprocess.run(["cmake", "--build", str(build_dir), "--target", "_stotab", "--parallel", jobs],
                       check=True)
        built = next((build_dir / "python" / "stotab").glob("_stotab*.so"))
        target = pathlib.Path(self.get_ext_fullpath(ext.name))
        target.parent.mkdir(parents=True, exist_ok=True)
        shutil.copyfile(built, target)


setup(
    name="stotab",
    version=version(),
    description="Analytic Hartree-Fock wave functions: libraries, reports and properties",
    packages=["stotab"],
    package_dir={"stotab": "src/python/stotab"},
    ext_modules=[Extension("stotab._stotab", sources=[])],
    cmdclass={"build_ext": CMakeBuild},
    python_requires=">=3.9",
    install_requires=["numpy"],
    zip_safe=False,
)
