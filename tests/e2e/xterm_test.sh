#!/usr/bin/env bash
# A stock xterm (its default resources) on a virtual X display, driven by real key events:
# ALT-X ends the menu with TERM=xterm and xterm-256color, in the C and a UTF-8 locale, and the
# screens in attribute 7 (a started program's, the one ALT-X leaves) are in xterm's own colours
# (black on white), not a grey-on-black block. Skips cleanly where no X server can start.
source "$(dirname "$0")/lib.sh" "$1"
work="$E2E_WORK"
e2e_start_x xterm xdotool xwd

ln -s "$E2E_BUILD/param_demo" "$work/pd"
printf 'SET BACK COLOR 1\r\nMENU Xterm\r\n%-20s%-40s%s\r\n' "Demo" "./pd" "one" >"$work/x.pro"

# Starts a stock xterm running the shell; sets xterm_pid and wid.
start_xterm() {  # TERM LOCALE
  rm -f "$work/status"
  env -i HOME="$work" PATH="$PATH" DISPLAY="$DISPLAY" LANG="$2" LC_ALL="$2" \
    xterm -geometry 80x25+0+0 -e sh -c \
    'cd "$0" && TERM=$1 && export TERM && "$2" x.pro; echo $? >status; exec sleep 60' \
    "$work" "$1" "$E2E_BUILD/menu_shell" &
  xterm_pid=$!
  E2E_X_PIDS="$E2E_X_PIDS $xterm_pid"
  wid=""
  for _ in $(seq 1 50); do
    wid=$(xdotool search --pid "$xterm_pid" 2>/dev/null | head -n 1)
    [ -n "$wid" ] && break
    sleep 0.1
  done
  [ -n "$wid" ] && xdotool windowfocus --sync "$wid" 2>/dev/null
}

wait_status() {
  for _ in $(seq 1 100); do [ -f "$work/status" ] && break; sleep 0.05; done
  cat "$work/status" 2>/dev/null || echo "still running"
}

for term in xterm xterm-256color; do
  for locale in C C.UTF-8; do
    what="TERM=$term LANG=$locale"
    start_xterm "$term" "$locale"
    [ -n "$wid" ] || { e2e_fail "no xterm window with $what"; continue; }
    e2e_expect "menu in explicit colours, $what" 0000ee "$(e2e_wait_pixel "$wid" 0000ee)"
    # A started program's plain screen is in xterm's own white.
    xdotool key F1
    e2e_expect "program's screen in xterm's colours, $what" ffffff "$(e2e_wait_pixel "$wid" ffffff)"
    xdotool key Return
    e2e_expect "menu back, $what" 0000ee "$(e2e_wait_pixel "$wid" 0000ee)"
    sleep 0.2
    xdotool key alt+x
    e2e_expect "ALT-X status, $what" 0 "$(wait_status)"
    e2e_expect "ALT-X screen in xterm's colours, $what" ffffff "$(e2e_wait_pixel "$wid" ffffff)"
    kill "$xterm_pid" 2>/dev/null
    wait "$xterm_pid" 2>/dev/null
    E2E_X_PIDS=${E2E_X_PIDS/ $xterm_pid/}
    xterm_pid=""
  done
done
e2e_finish
