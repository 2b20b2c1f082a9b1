#!/usr/bin/env bash
# SIGTERM or SIGHUP while an entry's program runs, in a real terminal: the shell passes the signal
# on to the program, waits for it, then gives the terminal back with the terminal's modes as found
# and ends with 128 + the signal number. A hang-up leaves nothing behind.
source "$(dirname "$0")/lib.sh" "$1"
source "$E2E_DIR/faults_lib.sh"

# SIGTERM and SIGHUP while a program that took raw mode runs: it is ended with the same signal,
# the shell follows at once, and the terminal is given back with the program's output standing.
for signal in TERM HUP; do
  rm -f "$work/child.pid"
  e2e_start 80 25 "$shell" faults.pro
  e2e_menu_shown || e2e_fail "no menu before SIG$signal"
  e2e_keys F1
  e2e_wait_for "child-raw" || e2e_fail "the raw program did not start"
  child=$(cat "$work/child.pid")
  started=$(date +%s%N)
  kill -"$signal" "$(e2e_program_pid)"
  e2e_expect "status after SIG$signal while a program runs" \
    $((128 + $(kill -l "$signal"))) "$(e2e_wait_exit)"
  e2e_expect "ended within the grace time" yes \
    "$([ $(($(date +%s%N) - started)) -lt 2500000000 ] && echo yes || echo no)"
  e2e_expect "program after SIG$signal" gone "$(e2e_alive "$child")"
  e2e_modes_kept "SIG$signal while a program runs"
  e2e_capture
  e2e_expect "the program's output stays after SIG$signal" 1 "$(grep -c child-raw "$work/screen.txt")"
  e2e_expect "cursor shown after SIG$signal" 1 "$(e2e_cursor_shown)"
done

# The terminal hangs up while a program runs: nothing is left behind.
rm -f "$work/child.pid"
e2e_start 80 25 "$shell" faults.pro
e2e_menu_shown || e2e_fail "no menu before the hang-up"
e2e_keys F1
e2e_wait_for "child-raw" || e2e_fail "the raw program did not start before the hang-up"
child=$(cat "$work/child.pid")
shell_pid=$(e2e_program_pid)
e2e_tmux kill-server
for _ in $(seq 1 200); do
  [ "$(e2e_alive "$shell_pid")$(e2e_alive "$child")" == gonegone ] && break
  sleep 0.05
done
e2e_expect "shell after the hang-up" gone "$(e2e_alive "$shell_pid")"
e2e_expect "program after the hang-up" gone "$(e2e_alive "$child")"

e2e_finish
