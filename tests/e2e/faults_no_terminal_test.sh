#!/usr/bin/env bash
# Both programs without a terminal.
source "$(dirname "$0")/lib.sh" "$1"
source "$E2E_DIR/faults_lib.sh"

# No terminal: standard input or output a pipe or /dev/null. Both programs say which on
# standard error, end with status 1 and write nothing to standard output.
for program in "$shell" "$demo"; do
  name=$(basename "$program")
  for case in "input /dev/null" "input pipe" "output /dev/null" "output pipe" "output file"; do
    read -r stream kind <<<"$case"
    rm -f "$work/out" "$work/err"
    e2e_start 80 25 bash -c '
      program=$1 stream=$2 kind=$3 out=$4/out err=$4/err
      case "$stream $kind" in
        "input /dev/null") "$program" faults.pro </dev/null >"$out" 2>"$err" ;;
        "input pipe") echo x | "$program" faults.pro >"$out" 2>"$err" ;;
        "output /dev/null") : >"$out"; "$program" faults.pro >/dev/null 2>"$err" ;;
        "output pipe") "$program" faults.pro 2>"$err" | cat >"$out"; exit "${PIPESTATUS[0]}" ;;
        "output file") "$program" faults.pro >"$out" 2>"$err" ;;
      esac' -- "$program" "$stream" "$kind" "$work"
    e2e_expect "$name status, $stream $kind" 1 "$(e2e_wait_exit)"
    e2e_expect "$name message, $stream $kind" "$name: standard $stream is not a terminal" \
      "$(cat "$work/err")"
    e2e_expect "$name output, $stream $kind" 0 "$(wc -c <"$work/out")"
    e2e_modes_kept "$name with $stream $kind"
  done
  # Input from a pipe, output to the terminal: the terminal is not touched at all.
  e2e_start 80 25 bash -c 'echo x | "$1" faults.pro 2>"$2/err"' -- "$program" "$work"
  e2e_expect "$name status, input pipe to the terminal" 1 "$(e2e_wait_exit)"
  e2e_capture
  e2e_expect_picture blank_screen || echo "  ($name with input from a pipe)"
  e2e_expect "$name leaves the cursor at the top" "1 1" "$(e2e_cursor)"
  e2e_modes_kept "$name with input from a pipe"
done

e2e_finish
