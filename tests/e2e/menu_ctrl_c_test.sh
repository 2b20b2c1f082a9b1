#!/usr/bin/env bash
# Ctrl-C: "^C" at the cursor, status 255, the menu left standing.
source "$(dirname "$0")/lib.sh" "$1"
source "$E2E_DIR/menu_lib.sh"

e2e_start 80 25 "$shell" pages.pro
e2e_wait_for "Entry 1" || e2e_fail "no menu"
# Once the clock has turned, its line is the last text written, so the cursor stands after it.
wait_clock_turn "$(clock_line)" || e2e_fail "the clock did not tick"
e2e_keys C-c
e2e_expect "Ctrl-C status" 255 "$(e2e_wait_exit)"
e2e_capture
e2e_expect_picture menu_page_1_ctrl_c 1 15 21 1 45 28
e2e_expect "^C written after the clock line" 1 "$(e2e_screen row 1 | grep -c '[ap]m^C')"
e2e_modes_kept "Ctrl-C"

e2e_finish
