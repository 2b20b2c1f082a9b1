#!/usr/bin/env bash
# Real clicks in a stock xterm on a virtual X display, xdotool moving the pointer and pressing
# the buttons: a click on an entry's name or label runs it, the wheel turns the page, clicks
# that press nothing do nothing, a click on "ALT-X : Exits" ends the shell, and afterwards the
# xterm no longer reports clicks to whatever reads the terminal. Skips cleanly where no X
# server can start.
source "$(dirname "$0")/lib.sh" "$1"
work="$E2E_WORK"
e2e_start_x xterm xdotool xwd

# Entries append their parameter to runs.log a moment after they start, so that the xterm
# shows their screen by then and the menu's colour afterwards means the menu is back. After the
# shell, the wrapper reads the terminal for two seconds in raw mode: what the xterm sends for
# clicks then lands in after.log.
e2e_script mark.sh "sleep 0.2
echo \"\$1\" >>\"$work/runs.log\""
{
  printf 'SET BACK COLOR 1\r\nMENU Clicks\r\n'
  for i in $(seq 1 20); do e2e_entry "Entry $i" "./mark.sh" "$i"; done
} >"$work/clicks.pro"
e2e_script run.sh "cd \"$work\" || exit 1
TERM=xterm-256color \"$E2E_BUILD/menu_shell\" clicks.pro
echo \$? >status
old=\$(stty -g)
stty raw -echo
touch reading
timeout --foreground 2 dd bs=1 count=64 of=after.log 2>/dev/null
stty \"\$old\"
touch done
exec sleep 60"

e2e_start_xterm "$work/run.sh" -b 2
[ -n "$wid" ] || { e2e_fail "no xterm window"; e2e_finish; exit; }

# The cell size from the window: 80 x 25 cells inside a border of 2 pixels.
read -r width height < <(xdotool getwindowgeometry "$wid" |
  sed -n 's/.*Geometry: \([0-9]*\)x\([0-9]*\).*/\1 \2/p')
cell_w=$(((width - 4) / 80))
cell_h=$(((height - 4) / 25))
# Points at the middle of a cell (1-based column and row) and presses a button, 1 by default.
click() {  # COLUMN ROW [BUTTON]
  xdotool mousemove --window "$wid" $((2 + ($1 - 1) * cell_w + cell_w / 2)) \
    $((2 + ($2 - 1) * cell_h + cell_h / 2)) click "${3:-1}"
}
runs() { tr '\n' ' ' 2>/dev/null <"$work/runs.log" | sed 's/ $//'; }
wait_runs() {  # TEXT WHAT
  for _ in $(seq 1 300); do [ "$(runs)" == "$1" ] && break; sleep 0.05; done
  e2e_expect "$2" "$1" "$(runs)"
}
wait_file() { for _ in $(seq 1 300); do [ -e "$1" ] && break; sleep 0.05; done; }
# The menu asks for reports in the frame that paints it (its blue), at the start and once a
# program has ended; the clicks and wheel steps after that queue in order behind each other.
menu_back() {
  [ "$(e2e_wait_pixel "$wid" 0000ee)" == 0000ee ] || e2e_fail "no menu on the screen ($1)"
}

menu_back "at the start"
click 25 8
wait_runs "3" "a click on F3's name"
menu_back "after entry 3"
click 5 12 5  # the wheel down, anywhere: page 2
click 16 6
wait_runs "3 11" "the wheel down, then a click on the F1 label"
menu_back "after entry 11"
click 60 18 4  # the wheel up: page 1 again
click 3 3     # nothing there
click 50 6 3  # the right button on F2's name
click 51 6 2  # the middle button
click 52 6
wait_runs "3 11 2" "after the wheel up and clicks that press nothing, only F2's name"
menu_back "after entry 2"
click 18 18
wait_file "$work/status"
e2e_expect "status after a click on ALT-X : Exits" 0 "$(cat "$work/status" 2>/dev/null)"

# The shell has ended: clicks now must send nothing to the terminal's reader.
wait_file "$work/reading"
click 40 10
click 40 10 5
wait_file "$work/done"
e2e_expect "bytes the xterm sent for clicks after the end" 0 "$(wc -c <"$work/after.log" 2>/dev/null)"
e2e_finish
