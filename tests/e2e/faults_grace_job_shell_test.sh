#!/usr/bin/env bash
# SIGTERM to the shell while a job-control shell runs, which ignores SIGTERM and holds the
# terminal's foreground: it is killed after the grace time, the terminal taken back from it.
source "$(dirname "$0")/lib.sh" "$1"
source "$E2E_DIR/faults_lib.sh"

rm -f "$work/child.pid"
e2e_start 80 25 "$shell" faults.pro
e2e_menu_shown || e2e_fail "no menu before the job shell"
e2e_keys F9
e2e_wait_for "job-shell" || e2e_fail "the job shell did not start"
child=$(cat "$work/child.pid")
kill -TERM "$(e2e_program_pid)"
e2e_expect "status after SIGTERM with a job shell" 143 "$(e2e_wait_exit 100)"
e2e_expect "job shell after the grace time" gone "$(e2e_alive "$child")"
e2e_modes_kept "SIGTERM to the shell while a job shell runs"

e2e_finish
