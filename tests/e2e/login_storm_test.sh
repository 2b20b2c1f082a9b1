#!/usr/bin/env bash
# The menu as a login shell: keyboard signals typed around a launch. After each the terminal's
# modes are the ones found at the start.
source "$(dirname "$0")/lib.sh" "$1"
source "$E2E_DIR/login_lib.sh"

# 4. Ctrl-\ and Ctrl-Z typed at every moment of hand-overs (F1 typed over and over while the
# other key is typed as fast as it goes): neither ends nor stops the shell, a program is never
# stopped before it runs, and the terminal is not left raw.
for key in 'C-\' 'C-z'; do
  e2e_start 80 25 "$shell" login.pro
  e2e_menu_shown || e2e_fail "no menu before the $key storm"
  pid=$(e2e_program_pid)
  (for _ in $(seq 1 400); do e2e_keys "$key" "$key" "$key"; done) &
  storm=$!
  for _ in $(seq 1 400); do e2e_keys F1; done
  wait "$storm"
  sleep 1
  e2e_expect "shell after the $key storm" alive "$(e2e_alive "$pid")"
  e2e_expect "shell not stopped by the $key storm" S "$(state_of "$pid")"
  e2e_keys M-x
  e2e_expect "status after the $key storm" 0 "$(e2e_wait_exit)"
  e2e_modes_kept "the $key storm"
done

e2e_finish
