# Shared by the terminal-state tests: the programs that leave a state behind, one a case, the
# profile that starts them, and reads of the pane's modes. Each sources this after lib.sh.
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
all=""
{
  printf 'SET BACK COLOR 1\r\nSET TIME ON 5\r\nMENU State\r\n'
  for c in "${cases[@]}"; do
    IFS='|' read -r name seq _ _ <<<"$c"
    printf '#!/bin/sh\nprintf "%s"\n' "$seq" >"$work/$name.sh"
    all="$all$seq"
    e2e_entry "$name" "./$name.sh" ""
  done
  printf '#!/bin/sh\nprintf "%s"\n' "$all" >"$work/all.sh"
  e2e_entry "all" "./all.sh" ""
} >"$work/state.pro"
chmod +x "$work"/*.sh

flags() { e2e_tmux display-message -t 0 -p "$1"; }
# menu_whole WHAT: the whole menu, its frames in their places and its labels in plain letters
# (the clock stands on row 16, the date on row 1).
menu_whole() {
  e2e_expect_picture terminal_state_menu 16 15 19 1 45 28 || echo "  (the menu after $1)"
}

