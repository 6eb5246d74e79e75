#!/usr/bin/env bash
# Writes the golden runs of tests/reports/golden again: for each case folder,
# the run without arguments on library.src with the case's stotab.inp, from the
# built tool (BUILD_DIR, default build). Shows what changed; commit only a
# change that is meant.
set -euo pipefail
cd "$(dirname "$0")/.."
tool="${BUILD_DIR:-build}/src/stotab"
[[ -x "$tool" ]] || { echo "regenerate-golden: build the tool first ($tool)" >&2; exit 1; }
tool="$(realpath "$tool")"
golden=tests/reports/golden
for inp in "$golden"/*/stotab.inp; do
  case_dir="$(dirname "$inp")"
  work="$(mktemp -d "${TMPDIR:-/tmp}/stotab-golden.XXXXXX")"
  cp "$golden/library.src" "$work/stotab.src"
  cp "$inp" "$work/stotab.inp"
  (cd "$work" && "$tool" > /dev/null)
  cp "$work/stotab.out" "$work/stotab.htm" "$case_dir/"
  rm -rf "$work"
done
git status --short -- "$golden"
