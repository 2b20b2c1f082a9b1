#!/usr/bin/env bash
# The shell stopped and continued by a job-control shell, in a real terminal.
source "$(dirname "$0")/lib.sh" "$1"
source "$E2E_DIR/faults_lib.sh"

# Stopped from outside under an interactive job-control shell, which can continue it: stopped,
# the shell is in the state the terminal had before it; "fg" continues it, and it takes the
# terminal back, redraws over whatever was written meanwhile, and reads keys.
e2e_start 80 25 env PS1='prompt$ ' HISTFILE=/dev/null bash --norc --noprofile -i
e2e_wait_for 'prompt$' || e2e_fail "no prompt from the job-control shell"
e2e_keys -l "stty -g >stty.found; $shell faults.pro"
e2e_keys Enter
e2e_menu_shown || e2e_fail "no menu before SIGTSTP"
take_reference
pid=$(pgrep -P "$(e2e_program_pid)" -x menu_shell)
kill -TSTP "$pid"
for _ in $(seq 1 40); do
  [ "$(ps -o stat= -p "$pid" | cut -c1)" == T ] && break
  sleep 0.05
done
e2e_expect "stopped by SIGTSTP" T "$(ps -o stat= -p "$pid" | cut -c1)"
e2e_expect "cursor shown while stopped" 1 "$(e2e_cursor_shown)"
e2e_wait_for "Stopped" || e2e_fail "the job-control shell did not see the stop"
printf '\033[m\033[2J\033[Hwritten while stopped' >"$(e2e_pane_tty)"
e2e_wait_for "written while stopped" || e2e_fail "the pane was not written"
e2e_keys -l "fg"
e2e_keys Enter
wait_row 2 "${reference[2]}" || e2e_fail "no redraw after fg"
check_menu "after fg" faults_menu_80x25
e2e_expect "no trace of what was written while stopped" 0 \
  "$(grep -c 'written while stopped' "$work/screen.txt")"
e2e_keys PageDown
e2e_wait_for "F1  Entry 11" || e2e_fail "PGDN not handled after fg"
e2e_keys M-x
e2e_wait_for 'prompt$' || e2e_fail "no prompt after ALT-X"
e2e_keys -l 'stty -g >stty.left; exit'
e2e_keys Enter
e2e_expect "the job-control shell's end" 0 "$(e2e_wait_exit)"
e2e_expect "modes after a stop and fg" "$(cat "$work/stty.found")" "$(cat "$work/stty.left")"

e2e_finish
