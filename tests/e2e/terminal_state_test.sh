#!/usr/bin/env bash
# Terminal state that a started program leaves behind: when the menu comes back it is drawn in
# the state it draws in (whole-screen scroll region, origin and insert mode off, auto-wrap on,
# the normal screen, the normal character set, only the menu's own mouse reporting).
source "$(dirname "$0")/lib.sh" "$1"
source "$E2E_DIR/terminal_state_lib.sh"

e2e_start 80 25 "$shell" state.pro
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

e2e_finish
