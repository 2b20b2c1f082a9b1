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

check_default_screen() {
  local rows=$1
  e2e_expect_text 1 5 "╔═════════Time:"
  e2e_expect_style 1 5 "fg=12 bg=0 bold=0 blink=0"
  e2e_expect_style 1 15 "fg=14 bg=0 bold=0 blink=0"
  e2e_expect_text 1 45 "$(LC_TIME=C date '+%A %B %-d, %Y')"
  e2e_expect_text 1 78 "╗  "
  e2e_expect_text 2 5 "║ ╔═"
  e2e_expect_style 2 7 "fg=9 bg=0 bold=0 blink=0"
  e2e_expect_text 3 9 "╔═══"
  e2e_expect_style 3 9 "fg=13 bg=0 bold=0 blink=0"
  e2e_expect_text 3 39 "═   ═"  # the framed empty title: three blanks
  e2e_expect_text 4 11 "╔═"
  e2e_expect_style 4 11 "fg=11 bg=0 bold=0 blink=0"
  e2e_expect_text 6 16 "F1"
  e2e_expect_style 6 16 "fg=14 bg=0 bold=0 blink=0"
  e2e_expect_text 14 46 "F10"
  e2e_expect_text 16 11 "╚═"
  e2e_expect_text 18 7 "╚════ALT-X : Exits═══════PGUP : Prev Menu═════════PGDN : Next Menu═══╝"
  e2e_expect_style 18 12 "fg=14 bg=0 bold=0 blink=0"
  e2e_expect_style 18 11 "fg=9 bg=0 bold=0 blink=0"
  e2e_expect_text 19 5 "╚═"
  e2e_expect_text 19 78 "╝"
  # Blanks outside the frames: only their background shows.
  e2e_expect "background at row 10 column 79" "bg=0" "$(e2e_screen style 10 79 | grep -o 'bg=[^ ]*')"
  e2e_expect "background at row 10 column 1" "bg=0" "$(e2e_screen style 10 1 | grep -o 'bg=[^ ]*')"
  e2e_expect "rows shown" "$rows" "$(wc -l <"$E2E_WORK/screen.txt")"
}

for rows in 25 24; do
  e2e_start 80 "$rows" "$shell" empty.pro
  e2e_wait_for "PGDN : Next Menu" || e2e_fail "no menu at 80x$rows"
  check_default_screen "$rows"
  first=$(e2e_screen text 1 15 19)
  sleep 1.1
  e2e_capture
  e2e_expect "clock ticked at 80x$rows" "changed" "$([ "$first" != "$(e2e_screen text 1 15 19)" ] && echo changed || echo "$first")"
  [[ "$(e2e_screen text 1 15 19)" =~ ^Time:\ \ \ [0-9]{1,2}:[0-5][0-9]:[0-5][0-9]\ [ap]m ]] ||
    e2e_fail "clock line reads [$(e2e_screen text 1 15 19)]"
  e2e_keys M-x
  e2e_expect "ALT-X status at 80x$rows" 0 "$(e2e_wait_exit)"
done

# ALT-X leaves a blank screen in light grey on black, the cursor top left, the modes as found.
e2e_start 80 25 "$shell" pages.pro
e2e_wait_for "Entry 1" || e2e_fail "no menu"
e2e_keys a 1 Enter Escape
sleep 0.2
e2e_keys PageUp
e2e_wait_for "Entry 21" || e2e_fail "PGUP on page 1 did not show page 3"
e2e_expect_text 6 20 "Entry 21"
e2e_expect_text 14 50 "Entry 30"
e2e_keys PageDown
e2e_wait_for "Entry 1 " || e2e_fail "PGDN on page 3 did not show page 1"
e2e_expect_text 6 20 "Entry 1 "
e2e_keys M-x
e2e_expect "ALT-X status" 0 "$(e2e_wait_exit)"
e2e_capture
e2e_expect "screen after ALT-X" "" "$(sed 's/\x1b\[[0-9;]*m//g' "$E2E_WORK/screen.txt" | tr -d ' \n')"
# The screen ALT-X leaves is in the terminal's own colours.
e2e_expect_style 12 40 "fg=d bg=d bold=0 blink=0"
e2e_expect "cursor after ALT-X" "1 1" "$(e2e_cursor)"
e2e_expect "modes after ALT-X" "$(cat "$E2E_WORK/stty.before")" "$(cat "$E2E_WORK/stty.after")"

# Ctrl-C: "^C" at the cursor, status 255, the menu left standing.
e2e_start 80 25 "$shell" pages.pro
e2e_wait_for "Entry 1" || e2e_fail "no menu"
sleep 1.2  # the clock line is then the last text written, so the cursor stands after it
e2e_keys C-c
e2e_expect "Ctrl-C status" 255 "$(e2e_wait_exit)"
e2e_capture
e2e_expect_text 6 20 "Entry 1"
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
