#!/usr/bin/env bash
# Programs that misbehave while the shell waits for them, in a real terminal.
source "$(dirname "$0")/lib.sh" "$1"
source "$E2E_DIR/faults_lib.sh"

# Programs that misbehave: each time the menu comes back whole and the keys work.
rm -f "$work/marker.log"
e2e_start 80 25 "$shell" faults.pro
e2e_menu_shown || e2e_fail "no menu before the programs"
take_reference

# One that reads every key typed while it runs: none of them reaches the shell.
e2e_keys F4
e2e_wait_for "reading" || e2e_fail "the reader did not start"
e2e_keys a b F2 PageDown
wait_row 6 "${reference[6]}" || e2e_fail "menu not back after the reader"
e2e_expect "the keys the reader took" 'ab033OQ033[6~' "$(od -An -c "$work/keys.log" | tr -d ' \n')"
sleep 0.3
e2e_expect "no key of the reader's reached the shell" 0 "$(runs_of_marker)"
e2e_capture
check_menu "after the reader" faults_menu_80x25

# One that never reads: the key typed while it runs is the shell's next key.
e2e_keys F5
e2e_wait_for "napping" || e2e_fail "the napper did not start"
e2e_keys F2
for _ in $(seq 1 60); do
  [ "$(runs_of_marker)" -gt 0 ] && break
  sleep 0.05
done
e2e_expect "the key typed ahead started entry 2" 1 "$(runs_of_marker)"
wait_row 6 "${reference[6]}" || e2e_fail "menu not back after the napper"
sleep 0.2
e2e_capture
check_menu "after the napper" faults_menu_80x25

# One killed by SIGKILL with the terminal raw: no report, the menu back, keys work.
e2e_keys F6
sleep 0.5
wait_row 6 "${reference[6]}" || e2e_fail "menu not back after the killed program"
sleep 0.2
e2e_capture
check_menu "after the killed program" faults_menu_80x25
e2e_expect "no trace of the killed program" 0 "$(grep -c 'killed-child' "$work/screen.txt")"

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
e2e_wait_for "forked" || true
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
e2e_modes_kept "the misbehaving programs"
kill "$background" 2>/dev/null

e2e_finish
