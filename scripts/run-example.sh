#!/usr/bin/env bash
# Builds stotab and runs it on a copy of examples/ in a scratch folder, so the
# repository stays clean. Prints the folder and the files it wrote.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/build.sh
work="$(mktemp -d "${TMPDIR:-/tmp}/stotab-example.XXXXXX")"
cp examples/stotab.inp examples/stotab.src "$work"/
(cd "$work" && "$OLDPWD/${BUILD_DIR:-build}/src/stotab")
echo "Example run in $work:"
ls -l "$work"
