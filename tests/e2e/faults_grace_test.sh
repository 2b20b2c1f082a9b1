#!/usr/bin/env bash
# SIGTERM to the shell while its program ignores it: the program is killed three seconds later
# and the shell still ends with 143, the terminal's modes as found.
source "$(dirname "$0")/lib.sh" "$1"
source "$E2E_DIR/faults_lib.sh"

# A program that ignores SIGTERM is killed after the grace time; the shell still ends.
rm -f "$work/child.pid"
e2e_start 80 25 "$shell" faults.pro
e2e_menu_shown || e2e_fail "no menu before the stubborn program"
e2e_keys F3
e2e_wait_for "child-stubborn" || e2e_fail "the stubborn program did not start"
child=$(cat "$work/child.pid")
kill -TERM "$(e2e_program_pid)"
sleep 1
e2e_expect "the shell waits while the program ignores SIGTERM" "still running" "$(e2e_wait_exit 1)"
e2e_expect "status after the grace time" 143 "$(e2e_wait_exit 100)"
e2e_expect "stubborn program after the grace time" gone "$(e2e_alive "$child")"
e2e_modes_kept "SIGTERM to a program that ignores it"

e2e_finish
