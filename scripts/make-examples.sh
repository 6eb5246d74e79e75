#!/usr/bin/env bash
# Regenerates the libraries of examples/ from the published tables in
# examples/tables/ with `stotab import`: stotab.src (eight neutral atoms),
# slipped.src (a copy of it with three typical slips, which the README checks)
# and mac.src (its first entry with line ends of a CR alone).
# With --check, makes them in a scratch folder and compares them with the
# committed files instead: exit status 1 and a diff when they differ.
# The tool is $STOTAB, or the build's (BUILD_DIR, default build).
set -euo pipefail
cd "$(dirname "$0")/.."
stotab="${STOTAB:-${BUILD_DIR:-build}/src/stotab}"
check=0
if [[ "${1:-}" == "--check" ]]; then check=1; fi

out=examples
if ((check)); then
  out="$(mktemp -d "${TMPDIR:-/tmp}/stotab-examples.XXXXXX")"
  trap 'rm -rf "$out"' EXIT
fi

tables=examples/tables
"$stotab" import "$tables"/{he,li,be,c,ne,ar,cr,nb}.slater \
  --title "Roothaan-Hartree-Fock wave functions of eight neutral atoms (key 2)" \
  -o "$out/stotab.src" > /dev/null

# A coefficient of neon's 2p mistyped (line 115), an exponent of argon's 3s
# short of a digit (line 165), and the lithium entry (lines 26 to 45) repeated
# at the end.
{
  awk 'NR == 115 { sub(/0\.0203038/, "0.020338") } NR == 165 { sub(/1\.567689/, "1.57689") } { print }' \
    "$out/stotab.src"
  sed -n 26,45p "$out/stotab.src"
} > "$out/slipped.src"

# The helium entry with line ends of a CR alone, as old Macintosh files have them.
head -n 24 "$out/stotab.src" | tr '\n' '\r' > "$out/mac.src"

if ((check)); then
  status=0
  for file in stotab.src slipped.src mac.src; do
    if ! diff -u "examples/$file" "$out/$file"; then
      echo "examples/$file differs from what scripts/make-examples.sh makes of examples/tables/" >&2
      status=1
    fi
  done
  exit "$status"
fi
