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
e2e_keys M-x
e2e_expect "ALT-X status after the programs" 0 "$(e2e_wait_exit)"
e2e_modes_kept "the misbehaving programs"

e2e_finish
