#!/usr/bin/env bash
# The menu as a login shell: SIGTSTP where nothing could continue the shell, and programs that
# stop themselves. After each the terminal's modes are the ones found at the start.
source "$(dirname "$0")/lib.sh" "$1"
source "$E2E_DIR/login_lib.sh"

# SIGTSTP where nothing can continue the shell (the pane's process group is orphaned, as a
# login shell's is): no stop, the menu goes on. Ctrl-Z pasted after F1 does not stop it either.
e2e_start 80 25 "$shell" login.pro
e2e_menu_shown || e2e_fail "no menu before SIGTSTP"
pid=$(e2e_program_pid)
kill -TSTP "$pid"
sleep 0.5
e2e_expect "not stopped where nothing could continue it" S "$(state_of "$pid")"
# ALT-X still ends it: it reads keys.
e2e_keys M-x
e2e_expect "status after SIGTSTP in an orphaned group" 0 "$(e2e_wait_exit)"
e2e_modes_kept "SIGTSTP in an orphaned group"

# Programs that stop themselves are continued: a script doing kill -STOP $$, and bash's
# suspend; the menu comes back after each.
rm -f "$work/stopper.log"
e2e_start 80 25 "$shell" login.pro
e2e_menu_shown || e2e_fail "no menu before the stopper"
e2e_keys F2
menu_back || e2e_fail "the menu did not come back after a program stopped itself"
e2e_expect "the stopped program went on" continued "$(cat "$work/stopper.log" 2>/dev/null)"
e2e_keys F7
e2e_wait_for 'bash-' || e2e_fail "no bash prompt"
e2e_keys -l 'suspend'
e2e_keys Enter
sleep 0.3
e2e_keys -l 'echo back-$((6*7))'
e2e_keys Enter
e2e_wait_for "back-42" || e2e_fail "bash was not continued after suspend"
e2e_keys -l 'exit'
e2e_keys Enter
menu_back || e2e_fail "the menu did not come back after bash"
e2e_keys M-x
e2e_expect "status after programs that stopped themselves" 0 "$(e2e_wait_exit)"
e2e_modes_kept "programs that stopped themselves"

e2e_finish
