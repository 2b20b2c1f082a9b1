#!/usr/bin/env bash
# Running entries in a real terminal: param_demo's screen and the key it leaves for the shell,
# the report of failed starts and its removal, a program ended by Ctrl-C or Ctrl-\, and a
# program that leaves the terminal raw and on the alternate screen.
source "$(dirname "$0")/lib.sh" "$1"
shell="$E2E_BUILD/menu_shell"
work="$E2E_WORK"

# Programs are named relative to the work folder, where the shell runs, so the fixed 40-column
# program field holds them wherever the folder is.
ln -s "$E2E_BUILD/param_demo" "$work/pd"
printf '#!/bin/sh\necho ran >>"%s/second.log"\n' "$work" >"$work/second.sh"
printf '#!/bin/sh\necho sleeping\nexec sleep 30\n' >"$work/sleeper.sh"
printf '#!/bin/sh\nstty raw -echo\nprintf "\\033[?1049hleft in the alternate screen"\n' \
  >"$work/raw.sh"
chmod +x "$work"/*.sh

entry() { printf '%-20s%-40s%s\r\n' "$1" "$2" "$3"; }
{
  printf 'SET BACK COLOR 1\r\nSET PFKEY COLOR 13\r\nSET NAMES COLOR 10\r\nMENU Launch\r\n'
  entry "Demo" "./pd" "one two three"
  entry "Second" "./second.sh" ""
  entry "Missing" "./nothing" ""
  entry "No folder" "./nofolder/prog" ""
  entry "Sleeper" "./sleeper.sh" ""
  entry "Raw" "./raw.sh" ""
} >"$work/launch.pro"

menu_shown() { e2e_wait_for "PGDN : Next Menu"; }

# Waits until the menu is shown with rows 22 and 23 holding nothing but blanks (the cleared
# screen of a program that still runs has no report either).
wait_no_report() {
  local tries=100
  while [ "$tries" -gt 0 ]; do
    e2e_capture
    if [ -z "$(e2e_screen text 22 1 80 | tr -d ' ')$(e2e_screen text 23 1 80 | tr -d ' ')" ] &&
      e2e_screen text 18 1 80 | grep -qF "PGDN : Next Menu"; then
      return 0
    fi
    sleep 0.05
    tries=$((tries - 1))
  done
  return 1
}

# Waits until the text stands at ROW COL.
wait_text() {
  local tries=100
  while [ "$tries" -gt 0 ]; do
    e2e_capture
    [ "$(e2e_screen text "$1" "$2" "${#3}")" == "$3" ] && return 0
    sleep 0.05
    tries=$((tries - 1))
  done
  return 1
}

runs_of_second() { wc -l 2>/dev/null <"$work/second.log" || echo 0; }

# param_demo from an entry: its whole screen, light grey on black; F2 ends it and starts entry 2.
e2e_start 80 25 "$shell" launch.pro
menu_shown || e2e_fail "no menu"
e2e_keys F1
e2e_wait_for "Press any key" || e2e_fail "param_demo not shown"
e2e_wait_cursor "1 16" || e2e_fail "param_demo's cursor not under the prompt"
for row in $(seq 1 25); do
  case $row in
    1) want="program to illustrate passing parameters from menu program..." ;;
    10) want='Parameter 1 is "one"' ;;
    11) want='Parameter 2 is "two"' ;;
    12) want='Parameter 3 is "three"' ;;
    15) want="Press any key to return to calling program" ;;
    *) want="" ;;
  esac
  e2e_expect "demo row $row" "$want" "$(e2e_screen text "$row" 1 80 | sed 's/ *$//')"
done
# A plain screen is in the terminal's own colours, not grey on black.
for cell in "1 1" "10 5" "20 40" "25 80"; do
  e2e_expect_style $cell "fg=d bg=d bold=0 blink=0"
done
e2e_keys F2
menu_shown || e2e_fail "menu not back after the demo"
tries=100
while [ "$(runs_of_second)" -lt 1 ] && [ "$tries" -gt 0 ]; do sleep 0.05; tries=$((tries - 1)); done
e2e_expect "entry 2 started by the key that ended the demo" 1 "$(runs_of_second)"
wait_no_report || e2e_fail "a report after successful starts"
e2e_expect_text 6 16 "F1  Demo"

# Failed starts: "Dos error #" and the number at column 20 and the message at 35 of row 22, the
# entry at column 20 of row 23; the key label colour, the names colour, the menu's background.
for case in "F3|2|Exec not found|Missing             |./nothing" \
  "F4|3|Path not found|No folder           |./nofolder/prog"; do
  IFS='|' read -r key number message name program <<<"$case"
  e2e_keys "$key"
  # The entry line is the last text of the frame.
  e2e_wait_for "$name $program" || e2e_fail "no report for $key"
  e2e_expect_text 22 20 "Dos error #$number   $message"
  e2e_expect_text 23 20 "$name $program"
  e2e_expect "entry line ends with the program field" \
    "$(printf '%-40s' "$program")" "$(e2e_screen text 23 41 40)"
  e2e_expect_style 22 20 "fg=13 bg=1 bold=0 blink=0"
  e2e_expect_style 22 31 "fg=13 bg=1 bold=0 blink=0"
  e2e_expect_style 22 35 "fg=10 bg=1 bold=0 blink=0"
  e2e_expect_style 23 20 "fg=13 bg=1 bold=0 blink=0"
  e2e_expect_style 23 80 "fg=13 bg=1 bold=0 blink=0"
  e2e_expect_text 6 16 "F1  Demo"
done
e2e_keys F2
wait_no_report || e2e_fail "the report outlived a successful start"
e2e_expect "entry 2 ran again" 2 "$(runs_of_second)"
e2e_expect "report row blank again" "bg=1" "$(e2e_screen style 22 20 | grep -o 'bg=[^ ]*')"
e2e_expect_text 22 20 "          "

# Ctrl-C and Ctrl-\ end the program, not the shell; its end by a signal is not reported.
for key in C-c 'C-\'; do
  e2e_keys F5
  e2e_wait_for "sleeping" || e2e_fail "sleeper not started for $key"
  e2e_keys "$key"
  menu_shown || e2e_fail "menu not back after $key"
  e2e_expect "shell still running after $key" "still running" "$(e2e_wait_exit 4)"
  wait_no_report || e2e_fail "a report after $key"
done
e2e_keys PageDown
wait_text 6 16 "F1$(printf '%28s' '')F2" || e2e_fail "PGDN not handled after the interrupts"
e2e_keys PageUp
e2e_wait_for "F1  Demo" || e2e_fail "PGUP not handled after the interrupts"

# A program that leaves the terminal raw and on the alternate screen: the menu comes back whole
# and keys work; at the end the shell restores the modes it found, not the program's.
e2e_keys F6
menu_shown || e2e_fail "menu not back after the raw program"
sleep 0.2
e2e_capture
e2e_expect "no trace of the raw program" 0 "$(grep -c 'alternate' "$work/screen.txt")"
e2e_expect_text 1 5 "╔══"
e2e_expect_text 3 38 " Launch "
e2e_expect_text 6 16 "F1  Demo"
e2e_expect_text 14 46 "F10"
e2e_expect_text 19 5 "╚═"
# A blank shows only its background.
e2e_expect "background at row 10 column 40" "bg=1" "$(e2e_screen style 10 40 | grep -o 'bg=[^ ]*')"
e2e_keys F3
e2e_wait_for "Dos error #2" || e2e_fail "F3 not handled after the raw program"
e2e_expect_text 22 35 "Exec not found"
e2e_keys M-x
e2e_expect "ALT-X status" 0 "$(e2e_wait_exit)"
e2e_expect "modes after the raw program and ALT-X" \
  "$(cat "$work/stty.before")" "$(cat "$work/stty.after")"

e2e_finish
