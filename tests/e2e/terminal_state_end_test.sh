#!/usr/bin/env bash
# Terminal state left by a started program, once more at the end: insert mode left on does not
# push the clock along its row, and after every state at once ALT-X leaves the terminal as a
# fresh one has it (mouse reporting, application cursor keys and keypad, bracketed paste off).
source "$(dirname "$0")/lib.sh" "$1"
source "$E2E_DIR/terminal_state_lib.sh"

# The shell runs under a reader that shows what a paste sends once the shell has ended.
e2e_start 80 25 bash -c '"$0" state.pro; echo "[ended $?]"; stty -icanon; cat -v' "$shell"
e2e_wait_for "PGDN : Next Menu" || e2e_fail "no menu"
# Insert mode left on: the clock is rewritten in place, not pushed along its row.
e2e_keys F1
sleep 0.3
e2e_wait_for "F1  insert"
clock=$(e2e_screen text 16 1 80) time=$(e2e_screen text 16 15 19)
# A second later the clock has been written again.
for _ in $(seq 1 100); do
  e2e_capture
  [ "$(e2e_screen text 16 15 19)" != "$time" ] && break
  sleep 0.05
done
e2e_expect "clock rewritten under insert mode" changed \
  "$([ "$(e2e_screen text 16 15 19)" != "$time" ] && echo changed || echo same)"
e2e_expect "clock row a second later is as long" "${#clock}" "$(e2e_screen text 16 1 80 | wc -m | awk '{print $1 - 1}')"
e2e_expect "clock row keeps its frame" "║" "$(e2e_screen text 16 78 1)"

# Everything at once, then ALT-X: the end leaves the terminal as a fresh one.
e2e_keys F9
sleep 0.3
e2e_wait_for "F9  all" || e2e_fail "menu not back after all"
menu_whole "all"
e2e_keys M-x
e2e_wait_for "[ended 0]" || e2e_fail "ALT-X did not end the shell"
e2e_expect "modes at the end" "0 0 24 0 0 0 0 0 1 0" \
  "$(flags '#{insert_flag} #{scroll_region_upper} #{scroll_region_lower} #{origin_flag} #{alternate_on} #{mouse_any_flag} #{keypad_cursor_flag} #{keypad_flag} #{wrap_flag} #{mouse_sgr_flag}')"
e2e_tmux set-buffer -b e2e "pasted"
e2e_tmux paste-buffer -p -b e2e -t 0
e2e_wait_for "pasted" || e2e_fail "the paste did not arrive"
e2e_expect "bracketed paste off at the end" 0 "$(grep -c '200~' "$work/screen.txt")"
e2e_finish
