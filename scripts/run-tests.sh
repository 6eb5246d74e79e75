#!/usr/bin/env bash
# Builds stotab and runs every test through CTest. BUILD_DIR picks the build
# folder (default: build); extra arguments go to CMake, CTEST_ARGS to CTest
# (e.g. CTEST_ARGS="-LE slow"). With CI=true, compiler warnings are errors.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ "${CI:-}" = true ]; then
  set -- -DSTOTAB_WERROR=ON "$@"
fi
scripts/build.sh "$@"
# shellcheck disable=SC2086  # CTEST_ARGS holds several words
ctest --test-dir "${BUILD_DIR:-build}" --output-on-failure --parallel "$(nproc)" ${CTEST_ARGS:-}
