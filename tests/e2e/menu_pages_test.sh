#!/usr/bin/env bash
# Page turns round the pages, then ALT-X: a blank screen in light grey on black, the cursor top
# left, the modes as found.
source "$(dirname "$0")/lib.sh" "$1"
source "$E2E_DIR/menu_lib.sh"

e2e_start 80 25 "$shell" pages.pro
e2e_wait_for "Entry 1" || e2e_fail "no menu"
e2e_keys a 1 Enter Escape
sleep 0.2
e2e_keys PageUp
e2e_wait_for "Entry 30" || e2e_fail "PGUP on page 1 did not show page 3"
e2e_expect_picture menu_page_3 "${E2E_CLOCK_AND_DATE[@]}"
e2e_keys PageDown
e2e_wait_for "Entry 10" || e2e_fail "PGDN on page 3 did not show page 1"
e2e_expect_picture menu_page_1 "${E2E_CLOCK_AND_DATE[@]}"
e2e_keys M-x
e2e_expect "ALT-X status" 0 "$(e2e_wait_exit)"
e2e_capture
# Blank, in the terminal's own colours.
e2e_expect_picture blank_screen
e2e_expect "cursor after ALT-X" "1 1" "$(e2e_cursor)"
e2e_modes_kept "ALT-X"

e2e_finish
