#!/usr/bin/env bash
# Builds the libFuzzer targets with clang++ (in build-fuzz) and runs each of them
# for SECONDS seconds (default 60) on a copy of its seed corpus in fuzz/corpus/.
# Any crash, sanitizer report, leak or timeout ends the script with a failure;
# the input that caused it is left in the work folder it prints.
#   scripts/fuzz.sh [SECONDS] [TARGET...]     targets: free_form formatter run scanner site_text check props import
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh clang libclang-rt-dev
seconds="${1:-60}"
shift || true
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(free_form formatter run scanner site_text check props import)

cmake -S . -B build-fuzz -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DSTOTAB_FUZZ=ON -DSTOTAB_WERROR=ON -DSTOTAB_BUILD_TESTS=OFF -DSTOTAB_BUILD_BENCH=OFF
cmake --build build-fuzz --parallel "$(nproc)" --target "${targets[@]/#/fuzz_}"

work="$(mktemp -d "${TMPDIR:-/tmp}/stotab-fuzz-work.XXXXXX")"
echo "fuzzing in $work"
status=0
for t in "${targets[@]}"; do
  mkdir -p "$work/$t/corpus" "$work/$t/findings"
  cp fuzz/corpus/"$t"/* "$work/$t/corpus/"
  echo "== fuzz_$t for ${seconds}s"
  if ! build-fuzz/fuzz/fuzz_"$t" -max_total_time="$seconds" -timeout=60 -rss_limit_mb=4096 \
      -max_len=16384 -close_fd_mask=3 -print_final_stats=1 \
      -artifact_prefix="$work/$t/findings/" "$work/$t/corpus" > "$work/$t/log" 2>&1; then
    echo "fuzz_$t: FINDING (see $work/$t/log and $work/$t/findings/)"
    tail -n 40 "$work/$t/log"
    status=1
  else
    grep -E "^(Done|stat::number_of_executed_units)" "$work/$t/log" || true
  fi
done
exit $status
