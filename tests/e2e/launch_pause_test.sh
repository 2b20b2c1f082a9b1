#!/usr/bin/env bash
# SET PAUSE ON in a real terminal: after a program that printed and exited 3, its output and a
# line in the terminal's own colours asking for a key (with the status) stay on a 24-row screen
# until a key; a key typed while the program ran still reaches the menu, the one that answers
# the pause does not. Ctrl-C, SIGTERM and a hang-up at the pause end the shell as at the menu.
# On a small terminal the line starts below output that ended mid-line. With PAUSE off the menu comes back at once.
source "$(dirname "$0")/lib.sh" "$1"
work="$E2E_WORK"
shell="$E2E_BUILD/menu_shell"

e2e_script three.sh "for i in \$(seq 1 30); do echo \"line \$i\"; done
touch \"$work/printed\"
sleep 2
exit 3"
e2e_script partial.sh "printf partial"
e2e_script fast.sh "echo fast
exit 3"
menu() {  # PAUSE: a profile whose F1 runs three.sh, F2 partial.sh, F3 fast.sh, and a second page
  printf 'SET PAUSE %s\r\nMENU Pause\r\n' "$1"
  e2e_entry "Three" "./three.sh" ""
  e2e_entry "Partial" "./partial.sh" ""
  e2e_entry "Fast" "./fast.sh" ""
  for i in $(seq 4 10); do e2e_entry "Entry $i" "/bin/true" ""; done
  e2e_entry "Second page" "/bin/true" ""
}
menu ON >"$work/on.pro"
menu OFF >"$work/off.pro"
prompt="Exit status 3. Press any key to return to the menu"

wait_printed() {
  for _ in $(seq 1 100); do [ -f "$work/printed" ] && break; sleep 0.05; done
  rm -f "$work/printed"
}

e2e_start 80 24 "$shell" on.pro
e2e_menu_shown || e2e_fail "no menu"
e2e_keys F1
wait_printed
e2e_keys PageDown  # typed while the program runs: the menu's
e2e_wait_for "$prompt" || e2e_fail "no pause line"
# The terminal echoes what is typed while the program runs; the line goes below that too.
e2e_expect_text 22 1 "line 30"
e2e_expect_text 23 1 "^[[6~"
e2e_expect_text 24 1 "$prompt"
e2e_expect_style 24 1 "fg=d bg=d bold=0 blink=0"
sleep 0.5
e2e_capture
e2e_expect_text 24 1 "$prompt"
e2e_expect_text 1 1 "line 9"
e2e_keys PageDown  # answers the pause, and is gone
e2e_wait_for "Second page" || e2e_fail "the key typed during the program did not turn the page"
sleep 0.3
e2e_capture
e2e_expect "page after the pause" 1 "$(sed 's/\x1b\[[0-9;]*m//g' "$work/screen.txt" | grep -c 'Second page')"

e2e_keys PageUp F3
e2e_wait_for "$prompt" || e2e_fail "no pause line the second time"
e2e_keys C-c
e2e_expect "Ctrl-C at the pause" 255 "$(e2e_wait_exit)"
e2e_capture
e2e_expect_text 1 1 "fast"
e2e_expect_text 2 1 "$prompt^C"
e2e_modes_kept "Ctrl-C at the pause"

# An end signal and a hang-up end the pause as they end the menu.
e2e_start 80 24 "$shell" on.pro
e2e_menu_shown || e2e_fail "no menu for SIGTERM"
e2e_keys F3
e2e_wait_for "$prompt" || e2e_fail "no pause line for SIGTERM"
kill -TERM "$(e2e_program_pid)"
e2e_expect "SIGTERM at the pause" 143 "$(e2e_wait_exit)"
e2e_modes_kept "SIGTERM at the pause"
e2e_start 80 24 "$shell" on.pro
e2e_menu_shown || e2e_fail "no menu for the hang-up"
e2e_keys F3
e2e_wait_for "$prompt" || e2e_fail "no pause line for the hang-up"
pid=$(e2e_program_pid)
e2e_tmux kill-server
for _ in $(seq 1 60); do [ "$(e2e_alive "$pid")" == gone ] && break; sleep 0.05; done
e2e_expect "the shell after a hang-up at the pause" gone "$(e2e_alive "$pid")"

e2e_start 30 6 "$shell" on.pro
e2e_wait_for "F1" || e2e_fail "no menu on 30 x 6"
e2e_keys F2
e2e_wait_for "to return" || e2e_fail "no pause line on 30 x 6"
e2e_expect_text 1 1 "partial "
e2e_expect_text 2 1 "Press any key to return to the"
e2e_expect_text 3 1 " menu"
e2e_keys Escape
e2e_wait_for "F1" || e2e_fail "Esc did not end the pause"

e2e_start 80 24 "$shell" off.pro
e2e_menu_shown || e2e_fail "no menu with PAUSE OFF"
e2e_keys F1
wait_printed
e2e_menu_shown || e2e_fail "menu not back with PAUSE OFF"
e2e_expect "no pause line with PAUSE OFF" 0 "$(sed 's/\x1b\[[0-9;]*m//g' "$work/screen.txt" | grep -c 'Press any key')"
e2e_keys M-x
e2e_expect "ALT-X" 0 "$(e2e_wait_exit)"

e2e_finish
