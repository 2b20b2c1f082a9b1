#!/usr/bin/env bash
# The menu screen, page turns, ALT-X and Ctrl-C, run in a real terminal.
source "$(dirname "$0")/lib.sh" "$1"
shell="$E2E_BUILD/menu_shell"

# A profile of 30 named entries, so each page shows which entries it holds.
make_profile() {
  local path=$1 i
  {
    printf 'MENU Main\r\n'
    for i in $(seq 1 30); do printf '%-20s%-40s%s\r\n' "Entry $i" "/bin/true" ""; done
  } >"$path"
}
make_profile "$E2E_WORK/pages.pro"
: >"$E2E_WORK/empty.pro"

for rows in 25 24; do
  e2e_start 80 "$rows" "$shell" empty.pro
  e2e_wait_for "PGDN : Next Menu" || e2e_fail "no menu at 80x$rows"
  e2e_expect_picture "menu_empty_80x$rows" "${E2E_CLOCK_AND_DATE[@]}"
  e2e_expect_text 1 45 "$(LC_TIME=C date '+%A %B %-d, %Y')"
  first=$(e2e_screen text 1 15 19)
  sleep 1.1
  e2e_capture
  e2e_expect "clock ticked at 80x$rows" "changed" "$([ "$first" != "$(e2e_screen text 1 15 19)" ] && echo changed || echo "$first")"
  [[ "$(e2e_screen text 1 15 19)" =~ ^Time:\ \ \ [0-9]{1,2}:[0-5][0-9]:[0-5][0-9]\ [ap]m ]] ||
    e2e_fail "clock line reads [$(e2e_screen text 1 15 19)]"
  e2e_keys M-x
  e2e_expect "ALT-X status at 80x$rows" 0 "$(e2e_wait_exit)"
done

# The clock follows the wall clock second by second: each capture shows a second between the one
# before it was taken and the one after, and the seconds seen follow on one by one, none skipped.
wall_second() { local m s; read -r m s < <(date '+%M %S'); echo $((10#$m * 60 + 10#$s)); }
e2e_start 80 25 "$shell" empty.pro
e2e_wait_for "PGDN : Next Menu" || e2e_fail "no menu for the clock"
last="" seconds=0
for _ in $(seq 1 35); do
  before=$(wall_second)
  e2e_capture
  after=$(wall_second)
  [[ "$(e2e_screen text 1 15 19)" =~ ([0-9]{1,2}):([0-5][0-9]):([0-5][0-9]) ]] ||
    e2e_fail "clock line reads [$(e2e_screen text 1 15 19)]"
  shown=$((10#${BASH_REMATCH[2]} * 60 + 10#${BASH_REMATCH[3]}))
  # Seconds within the hour, so the difference is taken round the hour.
  late=$(((before - 1 - shown + 3600) % 3600)) early=$(((shown - after + 3600) % 3600))
  if [ "$late" -lt 1800 ] && [ "$late" -gt 0 ]; then e2e_fail "clock stale: shows $shown at $before"; fi
  if [ "$early" -lt 1800 ] && [ "$early" -gt 0 ]; then e2e_fail "clock ahead: shows $shown at $after"; fi
  if [ -n "$last" ] && [ "$shown" != "$last" ]; then
    e2e_expect "second after $last" $(((last + 1) % 3600)) "$shown"
    seconds=$((seconds + 1))
  fi
  last=$shown
  sleep 0.1
done
[ "$seconds" -ge 2 ] || e2e_fail "the clock turned $seconds times in 3.5 s"
e2e_keys M-x
e2e_expect "ALT-X status after the clock" 0 "$(e2e_wait_exit)"

# ALT-X leaves a blank screen in light grey on black, the cursor top left, the modes as found.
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
e2e_expect "modes after ALT-X" "$(cat "$E2E_WORK/stty.before")" "$(cat "$E2E_WORK/stty.after")"

# Ctrl-C: "^C" at the cursor, status 255, the menu left standing.
e2e_start 80 25 "$shell" pages.pro
e2e_wait_for "Entry 1" || e2e_fail "no menu"
sleep 1.2  # the clock line is then the last text written, so the cursor stands after it
e2e_keys C-c
e2e_expect "Ctrl-C status" 255 "$(e2e_wait_exit)"
e2e_capture
e2e_expect_picture menu_page_1_ctrl_c 1 15 21 1 45 28
e2e_expect "^C written after the clock line" 1 "$(e2e_screen row 1 | grep -c '[ap]m^C')"
e2e_expect "modes after Ctrl-C" "$(cat "$E2E_WORK/stty.before")" "$(cat "$E2E_WORK/stty.after")"

# SIGTERM and SIGHUP give the terminal back and end with 128 + the signal number.
for signal in TERM HUP; do
  e2e_start 80 25 "$shell" pages.pro
  e2e_wait_for "Entry 1" || e2e_fail "no menu"
  kill -"$signal" "$(e2e_program_pid)"
  expected=$((128 + $(kill -l "$signal")))
  e2e_expect "status after SIG$signal" "$expected" "$(e2e_wait_exit)"
  e2e_expect "modes after SIG$signal" "$(cat "$E2E_WORK/stty.before")" "$(cat "$E2E_WORK/stty.after")"
done

# Not a terminal: a message and status 1.
message=$("$shell" "$E2E_WORK/empty.pro" </dev/null 2>&1 >/dev/null)
e2e_expect "status without a terminal" 1 "$("$shell" "$E2E_WORK/empty.pro" </dev/null >/dev/null 2>&1; echo $?)"
e2e_expect "message without a terminal" 1 "$(echo "$message" | grep -c 'terminal')"

e2e_finish
