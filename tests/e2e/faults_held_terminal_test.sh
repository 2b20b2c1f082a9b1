#!/usr/bin/env bash
# Programs that leave the terminal held when they end, in a real terminal: a job-control shell
# killed with the terminal's foreground its own, and a background process that keeps it open.
source "$(dirname "$0")/lib.sh" "$1"
source "$E2E_DIR/faults_lib.sh"

# Each time the menu comes back whole and the keys work.
e2e_start 80 25 "$shell" faults.pro
e2e_menu_shown || e2e_fail "no menu before the programs"
take_reference

# A job-control shell killed by SIGKILL, the terminal's foreground still its own: the shell
# takes the terminal back, and keys work.
e2e_keys F9
e2e_wait_for "job-shell" || e2e_fail "the job shell did not start"
sleep 0.3
kill -KILL "$(cat "$work/child.pid")"
wait_row 6 "${reference[6]}" || e2e_fail "menu not back after the job shell"
sleep 0.2
e2e_capture
check_menu "after the job shell" faults_menu_80x25
e2e_keys PageDown
e2e_wait_for "F1  Entry 11" || e2e_fail "PGDN not handled after the job shell"
e2e_keys PageUp
e2e_wait_for "F1  Raw sleeper" || e2e_fail "PGUP not handled after the job shell"

# One that leaves a background process holding the terminal open: the shell goes on at once.
e2e_keys F7
# Its output is painted over at once: the pid it leaves says it ran.
for _ in $(seq 1 60); do
  [ -s "$work/background.pid" ] && break
  sleep 0.05
done
wait_row 6 "${reference[6]}" || e2e_fail "menu not back after the forker"
background=$(cat "$work/background.pid" 2>/dev/null)
e2e_expect "the background process holds the terminal" alive "$(e2e_alive "$background")"
sleep 0.2
e2e_capture
check_menu "after the forker" faults_menu_80x25
e2e_keys PageDown
e2e_wait_for "F1  Entry 11" || e2e_fail "PGDN not handled after the programs"
e2e_keys M-x
e2e_expect "ALT-X status after the programs" 0 "$(e2e_wait_exit)"
e2e_modes_kept "the programs that held the terminal"
kill "$background" 2>/dev/null

e2e_finish
