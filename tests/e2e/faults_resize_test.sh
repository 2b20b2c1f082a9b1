#!/usr/bin/env bash
# Resizes of the terminal while the menu is shown and while a program runs.
source "$(dirname "$0")/lib.sh" "$1"
source "$E2E_DIR/faults_lib.sh"

# Resizes while the menu is shown: what fits is drawn, the rest of a larger pane is blank.
e2e_start 80 25 "$shell" faults.pro
e2e_menu_shown || e2e_fail "no menu before the resizes"
take_reference
for size in "100 30" "60 20" "80 25"; do
  read -r columns rows <<<"$size"
  resize "$columns" "$rows"
  wait_row 2 "${reference[2]:0:$((columns < 80 ? columns : 80))}" ||
    e2e_fail "no redraw at ${columns}x$rows"
  sleep 0.1
  e2e_capture
  check_menu "at ${columns}x$rows" "faults_menu_${columns}x$rows"
done
# Down to a single cell and back: nothing to draw, nothing breaks.
pid=$(e2e_program_pid)
resize 1 1
sleep 0.3
e2e_expect "shell at 1x1" alive "$(e2e_alive "$pid")"
resize 80 25
wait_row 6 "${reference[6]}" || e2e_fail "no redraw after 1x1"
sleep 0.1
e2e_capture
check_menu "after 1x1" faults_menu_80x25
# Resizes while a program runs: the menu comes back whole at the size the pane has then.
e2e_keys F8
e2e_wait_for "waiting" || e2e_fail "the waiting program did not start"
resize 100 30
resize 60 20
e2e_keys Enter
wait_row 2 "${reference[2]:0:60}" || e2e_fail "no menu at 60x20 after the program"
sleep 0.1
e2e_capture
check_menu "at 60x20 after a program" faults_menu_60x20
resize 80 25
wait_row 6 "${reference[6]}" || e2e_fail "no redraw at 80x25 after the program"
sleep 0.1
e2e_capture
check_menu "back at 80x25 after a program" faults_menu_80x25
e2e_keys M-x
e2e_expect "ALT-X status after the resizes" 0 "$(e2e_wait_exit)"
e2e_modes_kept "the resizes"

e2e_finish
