#!/usr/bin/env bash
# Builds stotab and runs every test through CTest. BUILD_DIR picks the build
# folder (default: build); extra arguments go to CMake.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/build.sh "$@"
ctest --test-dir "${BUILD_DIR:-build}" --output-on-failure --parallel "$(nproc)"
