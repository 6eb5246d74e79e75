#!/usr/bin/env bash
# Configures and builds stotab (tool, tests, benchmark) in $BUILD_DIR (default: build).
# Extra CMake arguments may follow, e.g. -DSTOTAB_SANITIZE=ON.
set -euo pipefail
cd "$(dirname "$0")/.."
"scripts/install-deps.sh"
build_dir="${BUILD_DIR:-build}"
cmake -S . -B "$build_dir" -DCMAKE_BUILD_TYPE="${BUILD_TYPE:-Release}" "$@"
cmake --build "$build_dir" --parallel "$(nproc)"
