#!/usr/bin/env bash
# A stock xterm on a virtual X display answers the start-up question as a terminal that decodes
# UTF-8 and repeats a character of several bytes: with TERM=xterm-256color in a UTF-8 locale the
# menu then sends its frame lines as one character and a repeat, and the frame is whole. What
# the menu sends is read from xterm's own log of its input from the program.
source "$(dirname "$0")/lib.sh" "$1"
work="$E2E_WORK"
e2e_start_x xterm xdotool xwd

printf 'SET BACK COLOR 1\r\nMENU Xterm\r\n' >"$work/x.pro"

rm -f "$work/status" "$work/xterm.log"
env -i HOME="$work" PATH="$PATH" DISPLAY="$DISPLAY" LANG=C.UTF-8 LC_ALL=C.UTF-8 \
  xterm -geometry 80x25+0+0 -l -lf "$work/xterm.log" -e sh -c \
  'cd "$0" && TERM=xterm-256color && export TERM && "$1" x.pro; echo $? >status; exec sleep 60' \
  "$work" "$E2E_BUILD/menu_shell" &
xterm_pid=$!
E2E_X_PIDS="$E2E_X_PIDS $xterm_pid"
wid=""
for _ in $(seq 1 150); do
  wid=$(xdotool search --pid "$xterm_pid" 2>/dev/null | head -n 1)
  [ -n "$wid" ] && break
  sleep 0.1
done
[ -n "$wid" ] || { e2e_fail "no xterm window"; e2e_finish; exit; }
e2e_expect "menu in explicit colours" 0000ee "$(e2e_wait_pixel "$wid" 0000ee)"
xdotool windowfocus --sync "$wid" 2>/dev/null
sleep 0.2
xdotool key alt+x
for _ in $(seq 1 300); do [ -f "$work/status" ] && break; sleep 0.05; done
e2e_expect "ALT-X status" 0 "$(cat "$work/status" 2>/dev/null || echo "still running")"
kill "$xterm_pid" 2>/dev/null
wait "$xterm_pid" 2>/dev/null
E2E_X_PIDS=${E2E_X_PIDS/ $xterm_pid/}

# The probe, then the first frame's top line: a corner, the double line repeated, a corner.
E2E_CHECKS=$((E2E_CHECKS + 1))
if ! python3 - "$work/xterm.log" <<'PY'; then
import re, sys
log = open(sys.argv[1], "rb").read()
probe = b"\x1b[2;1H\xc3\xa9\x1b[2b\x1b[6n"
assert log.count(probe) == 1, "the probe once: %r" % log[:80]
after = log[log.index(probe) + len(probe):]
assert re.search(rb"\xe2\x95\x90\x1b\[\d+b", after), "no repeat after a double line"
PY
  e2e_fail "xterm did not get the frame lines repeated after the probe"
fi
e2e_finish
