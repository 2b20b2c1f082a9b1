#!/usr/bin/env bash
# The menu as a login shell: every signal whose default action ends a process. After each the
# terminal's modes are the ones found at the start.
source "$(dirname "$0")/lib.sh" "$1"
source "$E2E_DIR/login_lib.sh"

# Every signal whose default action ends a process: the terminal restored (modes, cursor shown),
# then the shell ends by that signal.
for signal in QUIT USR1 USR2 ALRM PIPE XCPU XFSZ VTALRM PROF SEGV BUS FPE ILL ABRT; do
  e2e_start 80 25 "$shell" login.pro
  e2e_menu_shown || e2e_fail "no menu before SIG$signal"
  kill -"$signal" "$(e2e_program_pid)"
  e2e_expect "status after SIG$signal" $((128 + $(kill -l "$signal"))) "$(e2e_wait_exit)"
  e2e_modes_kept "SIG$signal"
  e2e_expect "cursor shown after SIG$signal" 1 "$(e2e_cursor_shown)"
done

e2e_finish
