#!/usr/bin/env bash
# Clicks, taps and the wheel, run in a real terminal. tmux keeps track of the mouse modes a
# program asks for (#{mouse_any_flag} and friends), and a report typed into the pane reaches the
# program exactly as tmux would send a click in that mode. Reporting must be on only while the
# menu is shown: off while an entry's program runs and after every end of the shell.
source "$(dirname "$0")/lib.sh" "$1"
shell="$E2E_BUILD/menu_shell"
demo="$E2E_BUILD/param_demo"
work="$E2E_WORK"

# Each entry's program appends its parameter to runs.log; "Hold" waits for a file first.
printf '#!/bin/sh\necho "$1" >>"%s/runs.log"\n' "$work" >"$work/mark.sh"
printf '#!/bin/sh\necho holding\nwhile [ ! -e "%s/go" ]; do sleep 0.05; done\nrm -f "%s/go"\n' \
  "$work" "$work" >"$work/hold.sh"
chmod +x "$work/mark.sh" "$work/hold.sh"
{
  printf 'MENU Mouse\r\n'
  for i in $(seq 1 9); do e2e_entry "Entry $i" "./mark.sh" "$i"; done
  e2e_entry "Hold" "./hold.sh" ""
  for i in $(seq 11 20); do e2e_entry "Entry $i" "./mark.sh" "$i"; done
} >"$work/mouse.pro"

flags() { e2e_tmux display-message -t 0 -p '#{mouse_any_flag} #{mouse_sgr_flag} #{mouse_button_flag} #{mouse_all_flag}'; }
any_flag() { e2e_tmux display-message -t 0 -p '#{mouse_any_flag}'; }
# The bytes of a string typed into the pane as they stand.
type_bytes() { e2e_type_bytes "$1"; }
# SGR reports: a left press and release, another button, the wheel.
click() { type_bytes "$(e2e_click_report "$1" "$2")"; }
press() { type_bytes $'\e[<'"$1;$2;$3"'M'; }
runs() { tr '\n' ' ' 2>/dev/null <"$work/runs.log" | sed 's/ $//'; }
# Waits until runs.log reads the text (up to 5 s).
wait_runs() {
  local tries=100
  while [ "$(runs)" != "$1" ] && [ "$tries" -gt 0 ]; do sleep 0.05; tries=$((tries - 1)); done
  e2e_expect "$2" "$1" "$(runs)"
}
# Waits until the mouse flag reads the value (up to 5 s), then checks it.
wait_flag() {
  local tries=100
  while [ "$(any_flag)" != "$1" ] && [ "$tries" -gt 0 ]; do sleep 0.05; tries=$((tries - 1)); done
  e2e_expect "$2" "$1" "$(any_flag)"
}

e2e_start 80 25 "$shell" mouse.pro
e2e_menu_shown || e2e_fail "no menu"
# Button events in SGR encoding, never the any-motion or button-motion modes.
e2e_expect "mouse modes while the menu is shown" "1 1 0 0" "$(flags)"

# A click on a name runs its entry; on a label too; the rest of a name's field as well.
click 25 8
wait_runs "3" "a click on F3's name"
e2e_wait_for "Entry 1" || e2e_fail "no menu after the entry"
wait_flag 1 "reporting on again after the repaint"
click 16 6
wait_runs "3 1" "a click on the F1 label"
click 39 6
wait_runs "3 1 1" "a click on the last column of F1's name field"

# Reporting is off while a program runs and on again when the menu is back.
click 55 14
e2e_wait_for "holding" || e2e_fail "Hold did not start"
e2e_expect "reporting while a program runs" 0 "$(any_flag)"
touch "$work/go"
e2e_wait_for "Entry 1" || e2e_fail "no menu after Hold"
wait_flag 1 "reporting after the program"

# The wheel turns pages; a click then starts the entry of the page shown.
press 65 40 10
e2e_wait_for "Entry 11" || e2e_fail "wheel down did not show page 2"
click 20 6
wait_runs "3 1 1 11" "F1 on page 2"
press 64 40 10
e2e_wait_for "Entry 1 " || e2e_fail "wheel up did not show page 1"
# The key help texts are their keys.
click 60 18
e2e_wait_for "Entry 11" || e2e_fail "a click on PGDN : Next Menu"
click 32 18
e2e_wait_for "Entry 1 " || e2e_fail "a click on PGUP : Prev Menu"

# Nothing else does anything: a frame, the gap between label and name, the right and middle
# buttons, a drag, a lone release, a click below the menu or beyond column 80.
click 5 6
click 18 6
press 2 20 6
press 1 20 6
press 32 20 6
type_bytes $'\e[<0;20;6m'
click 20 22
type_bytes $'\e[<0;120;6M'
e2e_keys F2
wait_runs "3 1 1 11 2" "only the F2 after clicks that press nothing"
e2e_wait_for "Entry 1 " || e2e_fail "the clicks that press nothing turned the page"

# Typeahead: keys and a click typed while a program runs are handled after it, in order.
e2e_keys F10
e2e_wait_for "holding" || e2e_fail "Hold did not start"
e2e_keys PageDown
click 20 6
e2e_keys F2
touch "$work/go"
wait_runs "3 1 1 11 2 11 12" "PGDN, a click on F1, F2, in that order"

# Every end leaves reporting off: a click on ALT-X : Exits, Ctrl-C, the signals.
click 15 18
e2e_expect "a click on ALT-X : Exits" 0 "$(e2e_wait_exit)"
e2e_expect "reporting after ALT-X" 0 "$(any_flag)"
e2e_start 80 25 "$shell" mouse.pro
e2e_menu_shown || e2e_fail "no menu"
e2e_keys C-c
e2e_expect "Ctrl-C status" 255 "$(e2e_wait_exit)"
e2e_expect "reporting after Ctrl-C" 0 "$(any_flag)"
# SIGTERM and SIGHUP end through the host's signal path, SIGQUIT like any other ending signal,
# SIGSEGV and SIGABRT through the crash path's prepared resets.
for signal in TERM HUP QUIT SEGV ABRT; do
  e2e_start 80 25 "$shell" mouse.pro
  e2e_menu_shown || e2e_fail "no menu"
  wait_flag 1 "reporting before SIG$signal"
  kill -"$signal" "$(e2e_program_pid)"
  e2e_expect "status after SIG$signal" $((128 + $(kill -l "$signal"))) "$(e2e_wait_exit)"
  e2e_expect "reporting after SIG$signal" 0 "$(any_flag)"
done

# A terminal known by its name alone (no terminfo entry here): reporting on, and off again at
# the end and on the crash path, whose resets are prepared before the menu asks for reports.
for signal in NONE SEGV; do
  export E2E_TERM=st-256color
  e2e_start 80 25 "$shell" mouse.pro
  unset E2E_TERM
  e2e_menu_shown || e2e_fail "no menu as st-256color"
  wait_flag 1 "reporting as st-256color"
  if [ "$signal" == NONE ]; then
    click 15 18
    e2e_expect "a click on ALT-X : Exits as st-256color" 0 "$(e2e_wait_exit)"
  else
    kill -"$signal" "$(e2e_program_pid)"
    e2e_expect "SIG$signal as st-256color" $((128 + $(kill -l "$signal"))) "$(e2e_wait_exit)"
  fi
  e2e_expect "reporting after the end ($signal) as st-256color" 0 "$(any_flag)"
done

# Stopped from outside under a job-control shell: off while stopped, on again after "fg".
e2e_start 80 25 env PS1='prompt$ ' HISTFILE=/dev/null bash --norc --noprofile -i
e2e_wait_for 'prompt$' || e2e_fail "no prompt from the job-control shell"
e2e_keys -l "$shell mouse.pro"
e2e_keys Enter
e2e_menu_shown || e2e_fail "no menu under the job-control shell"
wait_flag 1 "reporting before the stop"
pid=$(pgrep -P "$(e2e_program_pid)" -x menu_shell)
kill -TSTP "$pid"
e2e_wait_for "Stopped" || e2e_fail "the job-control shell did not see the stop"
e2e_expect "reporting while stopped" 0 "$(any_flag)"
e2e_keys -l "fg"
e2e_keys Enter
e2e_menu_shown || e2e_fail "no menu after fg"
wait_flag 1 "reporting after fg"
e2e_keys M-x
e2e_wait_for 'prompt$' || e2e_fail "no prompt after ALT-X"
e2e_expect "reporting back at the prompt" 0 "$(any_flag)"

# MENU_MOUSE=0, and a terminal whose entry and name say nothing of a mouse: never on.
e2e_start 80 25 env MENU_MOUSE=0 "$shell" mouse.pro
e2e_wait_for "Entry 1" || e2e_fail "no menu with MENU_MOUSE=0"
e2e_expect "reporting with MENU_MOUSE=0" 0 "$(any_flag)"
e2e_keys M-x
e2e_wait_exit >/dev/null
E2E_TERM=vt100 e2e_start 80 25 "$shell" mouse.pro
e2e_wait_for "Entry 1" || e2e_fail "no menu on a vt100"
e2e_expect "reporting on a vt100" 0 "$(any_flag)"
e2e_keys M-x
e2e_wait_exit >/dev/null

# param_demo never asks for reports.
e2e_start 80 25 "$demo" one
e2e_wait_for "one" || e2e_fail "no param_demo"
e2e_expect "reporting in param_demo" 0 "$(any_flag)"
e2e_keys x
e2e_expect "param_demo after a key" 0 "$(e2e_wait_exit)"

e2e_finish
