#!/usr/bin/env bash
# Builds stotab and runs every test through CTest. BUILD_DIR picks the build
# folder (default: build); extra arguments go to CMake. With CI=true, compiler
# warnings are errors.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ "${CI:-}" = true ]; then
  set -- -DSTOTAB_WERROR=ON "$@"
fi
scripts/build.sh "$@"
ctest --test-dir "${BUILD_DIR:-build}" --output-on-failure --parallel "$(nproc)"
