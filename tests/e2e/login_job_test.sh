#!/usr/bin/env bash
# The menu as a login shell: end signals and keys reaching the whole job of an entry. After each
# the terminal's modes are the ones found at the start.
source "$(dirname "$0")/lib.sh" "$1"
source "$E2E_DIR/login_lib.sh"

# An end signal while an entry runs reaches the whole job: the script and the sleep it started
# are gone with the shell.
rm -f "$work/job.pid"
e2e_start 80 25 "$shell" login.pro
e2e_menu_shown || e2e_fail "no menu before the job"
e2e_keys F4
e2e_wait_for "job-running" || e2e_fail "the job did not start"
job=$(cat "$work/job.pid")
sleeper=$(pgrep -P "$job" -x sleep)
kill -TERM "$(e2e_program_pid)"
e2e_expect "status after SIGTERM with a job" 143 "$(e2e_wait_exit)"
wait_gone "$job"
wait_gone "$sleeper"
e2e_expect "the job's script after SIGTERM" gone "$(e2e_alive "$job")"
e2e_expect "the job's sleep after SIGTERM" gone "$(e2e_alive "$sleeper")"
e2e_modes_kept "SIGTERM with a job"

# The keyboard's signals reach the job, never the shell: Ctrl-C goes to the program's
# trap, Ctrl-\ ends the program, Ctrl-Z stops it and the shell continues it.
rm -f "$work/trap.log"
e2e_start 80 25 "$shell" login.pro
e2e_menu_shown || e2e_fail "no menu before the keyboard signals"
pid=$(e2e_program_pid)
e2e_keys F5
e2e_wait_for "trapping" || e2e_fail "the trapping program did not start"
e2e_keys C-c
menu_back || e2e_fail "the menu did not come back after Ctrl-C to the program"
e2e_expect "Ctrl-C reached the program" INT "$(cat "$work/trap.log" 2>/dev/null)"
for key in 'C-\' 'C-z'; do
  e2e_keys F6
  e2e_wait_for "sleeping" || e2e_fail "the sleeper did not start ($key)"
  e2e_keys "$key"
  menu_back || e2e_fail "the menu did not come back after $key to the program"
done
e2e_expect "the shell after the keyboard signals" alive "$(e2e_alive "$pid")"
e2e_keys M-x
e2e_expect "status after the keyboard signals" 0 "$(e2e_wait_exit)"
e2e_modes_kept "keyboard signals to a program"

e2e_finish
