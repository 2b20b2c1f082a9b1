#!/usr/bin/env bash
# Esc as a prefix in a real terminal: Esc, a pause longer than any Alt wait, then 1 runs F1's
# entry; the character tmux passes on for Alt-x in a stock xterm does nothing; Esc, a pause,
# then x ends the menu as ALT-X does, the modes as found.
source "$(dirname "$0")/lib.sh" "$1"
work="$E2E_WORK"
shell="$E2E_BUILD/menu_shell"

e2e_script first.sh "echo ran >>\"$work/first.log\""
{
  printf 'MENU Escape\r\n'
  e2e_entry "First" "./first.sh" ""
} >"$work/escape.pro"

e2e_start 80 25 "$shell" escape.pro
e2e_menu_shown || e2e_fail "no menu"
e2e_keys Escape
sleep 0.3
e2e_keys 1
for _ in $(seq 1 100); do [ -s "$work/first.log" ] && break; sleep 0.05; done
e2e_expect "Esc, 300 ms, 1 ran F1's entry" 1 "$(cat "$work/first.log" 2>/dev/null | wc -l)"
e2e_menu_shown || e2e_fail "no menu after the entry"
e2e_keys -l "ø"
e2e_keys Escape
sleep 0.3
e2e_keys x
e2e_expect "Esc, 300 ms, x: status" 0 "$(e2e_wait_exit)"
e2e_capture
e2e_expect_picture blank_screen
e2e_modes_kept "Esc then x"
e2e_expect "entry runs" 1 "$(wc -l <"$work/first.log")"

e2e_finish
