#!/usr/bin/env bash
# Runs fuzz targets for a given time each: tests/fuzz/run.sh BUILD_DIR SECONDS [TARGET...]
# BUILD_DIR is a build configured with CC=clang CXX=clang++ -DMENU_FUZZ=ON; without targets every
# *_fuzz program built there runs. Each target starts from a copy of its seed corpus in a
# temporary folder, so the committed seeds stay as they are. Prints executions and time per
# target; exits non-zero when any target has a finding (the input that broke it is kept under
# BUILD_DIR/fuzz-findings/). Extra libFuzzer options can be given in FUZZ_OPTIONS, for example
# FUZZ_OPTIONS="-jobs=8 -workers=8" (the time limit then applies to each job).
set -uo pipefail

if [ $# -lt 2 ]; then
  echo "usage: $0 BUILD_DIR SECONDS [TARGET...]" >&2
  exit 2
fi
build=$(cd "$1" && pwd) || exit 2
seconds=$2
shift 2
here=$(cd "$(dirname "$0")" && pwd)

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for program in "$build"/tests/fuzz/*_fuzz; do
    [ -x "$program" ] && targets+=("$(basename "$program")")
  done
fi
if [ ${#targets[@]} -eq 0 ]; then
  echo "no fuzz targets in $build/tests/fuzz (configure with -DMENU_FUZZ=ON and build)" >&2
  exit 2
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
findings="$build/fuzz-findings"
failed=0

printf '%-18s %14s %9s  %s\n' target executions seconds result
for target in "${targets[@]}"; do
  program="$build/tests/fuzz/$target"
  if [ ! -x "$program" ]; then
    echo "$target: not built in $build/tests/fuzz" >&2
    failed=1
    continue
  fi
  corpus="$work/$target/corpus"
  artifacts="$work/$target/artifacts"
  mkdir -p "$corpus" "$artifacts"
  if [ -d "$here/corpus/$target" ]; then cp "$here/corpus/$target"/. "$corpus" -r; fi

  log="$work/$target/log"
  start=$(date +%s.%N)
  # shellcheck disable=SC2086 # FUZZ_OPTIONS holds several options
  (cd "$work/$target" && "$program" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -print_final_stats=1 -artifact_prefix="$artifacts/" ${FUZZ_OPTIONS:-} "$corpus") >"$log" 2>&1
  status=$?
  end=$(date +%s.%N)

  # With -jobs every job writes its own log, which the main log repeats.
  logs=("$log")
  if ls "$work/$target"/fuzz-*.log >/dev/null 2>&1; then logs=("$work/$target"/fuzz-*.log); fi
  runs=$(cat "${logs[@]}" | sed -n 's/^stat::number_of_executed_units: *//p' |
    awk '{s += $1} END {print s + 0}')
  elapsed=$(awk -v a="$start" -v b="$end" 'BEGIN {printf "%.1f", b - a}')
  if ls "$artifacts"/* >/dev/null 2>&1 || [ $status -ne 0 ]; then
    failed=1
    printf '%-18s %14s %9s  %s\n' "$target" "$runs" "$elapsed" "FINDING (exit $status)"
    cat "$log" "$work/$target"/fuzz-*.log 2>/dev/null | grep -E -m1 -A24 'check failed|ERROR'
    mkdir -p "$findings"
    for a in "$artifacts"/*; do
      [ -e "$a" ] || continue
      cp "$a" "$findings/$target-$(basename "$a")"
      echo "input kept; to run it again: $program $findings/$target-$(basename "$a")"
    done
  else
    printf '%-18s %14s %9s  %s\n' "$target" "$runs" "$elapsed" "no finding"
  fi
done
exit $failed
