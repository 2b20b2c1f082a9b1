#!/usr/bin/env bash
# A double-click on an entry, its four reports typed into the pane at once as a terminal queues
# them: the first click starts the program, the second is the menu's and is dropped at the
# hand-over. The program, which records what it reads, gets only the keys typed to it, and it is
# started once.
source "$(dirname "$0")/lib.sh" "$1"
shell="$E2E_BUILD/menu_shell"
work="$E2E_WORK"

# Records its input until half a second passes without a byte.
e2e_script recorder.sh "echo started >>\"$work/launches.log\"
old=\$(stty -g)
stty raw -echo min 0 time 5
echo recording
dd bs=1 count=64 of=\"$work/input.log\" 2>/dev/null
stty \"\$old\""
{
  printf 'MENU Clicks\r\n'
  e2e_entry "Recorder" "./recorder.sh" ""
} >"$work/clicks.pro"

e2e_start 80 25 "$shell" clicks.pro
e2e_menu_shown || e2e_fail "no menu"
e2e_type_bytes "$(e2e_click_report 25 6)$(e2e_click_report 25 6)"
e2e_wait_for "recording" || e2e_fail "the recorder did not start"
e2e_keys -l hello
e2e_menu_shown || e2e_fail "no menu after the recorder"
sleep 0.5
e2e_expect "what the program read" hello "$(cat "$work/input.log" 2>/dev/null)"
e2e_expect "starts of the program" 1 "$(wc -l <"$work/launches.log")"
e2e_keys M-x
e2e_expect "status" 0 "$(e2e_wait_exit)"
e2e_modes_kept "the double-click"

e2e_finish
