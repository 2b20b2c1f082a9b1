#!/usr/bin/env bash
# Descriptors the shell's caller left open (7 and 9 here) never reach a started program: it has
# 0, 1 and 2, the terminal, and nothing else.
source "$(dirname "$0")/lib.sh" "$1"
shell="$E2E_BUILD/menu_shell"
work="$E2E_WORK"

e2e_script fds.sh "for fd in 0 1 2 7 9; do [ -e /proc/\$\$/fd/\$fd ] && printf '%s ' \$fd; done >\"$work/fds.log\"
[ -t 0 ] && [ -t 1 ] && [ -t 2 ] && echo terminal >>\"$work/fds.log\""
{
  printf 'MENU Descriptors\r\n'
  e2e_entry "Descriptors" "./fds.sh" ""
} >"$work/fds.pro"

e2e_start 80 25 bash -c 'exec 7</etc/hostname 9>>"$1/open.log"; exec "$0" fds.pro' "$shell" "$work"
e2e_menu_shown || e2e_fail "no menu"
e2e_keys F1
for _ in $(seq 1 100); do [ -s "$work/fds.log" ] && break; sleep 0.05; done
e2e_menu_shown || e2e_fail "no menu after the program"
e2e_expect "the program's descriptors" "0 1 2 terminal" "$(cat "$work/fds.log" 2>/dev/null)"
e2e_expect "the shell's own still open" yes \
  "$([ -e "/proc/$(e2e_program_pid)/fd/7" ] && echo yes || echo no)"
e2e_keys M-x
e2e_expect "status" 0 "$(e2e_wait_exit)"

e2e_finish
