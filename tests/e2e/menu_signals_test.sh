#!/usr/bin/env bash
# SIGTERM and SIGHUP give the terminal back and end with 128 + the signal number; without a
# terminal the shell ends at once with a message and status 1.
source "$(dirname "$0")/lib.sh" "$1"
source "$E2E_DIR/menu_lib.sh"

for signal in TERM HUP; do
  e2e_start 80 25 "$shell" pages.pro
  e2e_wait_for "Entry 1" || e2e_fail "no menu"
  kill -"$signal" "$(e2e_program_pid)"
  expected=$((128 + $(kill -l "$signal")))
  e2e_expect "status after SIG$signal" "$expected" "$(e2e_wait_exit)"
  e2e_modes_kept "SIG$signal"
done

message=$("$shell" "$E2E_WORK/empty.pro" </dev/null 2>&1 >/dev/null)
e2e_expect "status without a terminal" 1 "$("$shell" "$E2E_WORK/empty.pro" </dev/null >/dev/null 2>&1; echo $?)"
e2e_expect "message without a terminal" 1 "$(echo "$message" | grep -c 'terminal')"

e2e_finish
