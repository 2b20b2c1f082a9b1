#!/usr/bin/env bash
# Terminal state that a started program leaves behind: when the menu comes back it is drawn in
# the state it draws in (whole-screen scroll region, origin and insert mode off, auto-wrap on,
# the normal screen, the normal character set, only the menu's own mouse reporting), and at the
# end the terminal is left as a fresh one has it (mouse reporting, application cursor keys and
# keypad, bracketed paste all off).
source "$(dirname "$0")/lib.sh" "$1"
shell="$E2E_BUILD/menu_shell"
work="$E2E_WORK"

# name | what the program leaves | tmux flags to read | their values once the menu is back
cases=(
  "insert|\\033[4h|#{insert_flag}|0"
  "region|\\033[5;10r\\033[?6h|#{origin_flag} #{scroll_region_upper} #{scroll_region_lower}|0 0 24"
  "alternate|\\033[?1049hleft in the alternate screen|#{alternate_on}|0"
  "mouse|\\033[?1000h\\033[?1003h\\033[?1006h|#{mouse_all_flag} #{mouse_button_flag} #{mouse_standard_flag} #{mouse_sgr_flag}|0 0 1 1"
  "keypad|\\033[?1h\\033=|#{keypad_cursor_flag} #{keypad_flag}|0 0"
  "nowrap|\\033[?7l|#{wrap_flag}|1"
  "charset|\\033(0|#{pane_id}|%0"
  "paste|\\033[?2004h|#{pane_id}|%0"
)
entry() { printf '%-20s%-40s%s\r\n' "$1" "$2" "$3"; }
all=""
{
  printf 'SET BACK COLOR 1\r\nSET TIME ON 5\r\nMENU State\r\n'
  for c in "${cases[@]}"; do
    IFS='|' read -r name seq _ _ <<<"$c"
    printf '#!/bin/sh\nprintf "%s"\n' "$seq" >"$work/$name.sh"
    all="$all$seq"
    entry "$name" "./$name.sh" ""
  done
  printf '#!/bin/sh\nprintf "%s"\n' "$all" >"$work/all.sh"
  entry "all" "./all.sh" ""
} >"$work/state.pro"
chmod +x "$work"/*.sh

flags() { e2e_tmux display-message -t 0 -p "$1"; }
menu_whole() {  # WHAT: the frames in their places, the labels in plain letters
  e2e_expect "top frame after $1" "╔══" "$(e2e_screen text 1 5 3)"
  e2e_expect "title after $1" " State " "$(e2e_screen text 3 38 7)"
  e2e_expect "first label after $1" "F1  insert" "$(e2e_screen text 6 16 10)"
  e2e_expect "bottom frame after $1" "╚═" "$(e2e_screen text 19 5 2)"
}

# The shell runs under a reader that shows what a paste sends once the shell has ended.
e2e_start 80 25 bash -c '"$0" state.pro; echo "[ended $?]"; stty -icanon; cat -v' "$shell"
e2e_wait_for "PGDN : Next Menu" || e2e_fail "no menu"
key=1
for c in "${cases[@]}"; do
  IFS='|' read -r name _ format want <<<"$c"
  e2e_keys "F$key"
  sleep 0.3
  e2e_wait_for "F1  insert" || e2e_fail "menu not back after $name"
  e2e_expect "state after $name" "$want" "$(flags "$format")"
  menu_whole "$name"
  key=$((key + 1))
done

# Insert mode left on: the clock is rewritten in place, not pushed along its row.
e2e_keys F1
sleep 0.3
e2e_wait_for "F1  insert"
clock=$(e2e_screen text 16 1 80)
sleep 1.2
e2e_capture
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
