#!/usr/bin/env bash
# The empty menu at 80x25 and 80x24: its picture, the date, a clock that ticks, ALT-X.
source "$(dirname "$0")/lib.sh" "$1"
source "$E2E_DIR/menu_lib.sh"

for rows in 25 24; do
  e2e_start 80 "$rows" "$shell" empty.pro
  e2e_wait_for "PGDN : Next Menu" || e2e_fail "no menu at 80x$rows"
  e2e_expect_picture "menu_empty_80x$rows" "${E2E_CLOCK_AND_DATE[@]}"
  e2e_expect_text 1 45 "$(LC_TIME=C date '+%A %B %-d, %Y')"
  wait_clock_turn "$(clock_line)" || e2e_fail "the clock did not tick at 80x$rows"
  [[ "$(clock_line)" =~ ^Time:\ \ \ [0-9]{1,2}:[0-5][0-9]:[0-5][0-9]\ [ap]m ]] ||
    e2e_fail "clock line reads [$(clock_line)]"
  e2e_keys M-x
  e2e_expect "ALT-X status at 80x$rows" 0 "$(e2e_wait_exit)"
done

e2e_finish
