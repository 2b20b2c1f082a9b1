#!/usr/bin/env bash
# A stock xterm on a virtual X display answers the start-up question. With TERM=xterm-256color
# in a UTF-8 locale it decodes UTF-8 and repeats a character of several bytes: the menu sends
# its frame lines as one character and a repeat. In the C locale it is an 8-bit terminal: the
# frames are drawn in its line-drawing set, switched off again before the text and at the end.
# What the menu sends is read from xterm's own log of its input from the program.
source "$(dirname "$0")/lib.sh" "$1"
work="$E2E_WORK"
e2e_start_x xterm xdotool xwd

printf 'SET BACK COLOR 1\r\nMENU Xterm\r\n' >"$work/x.pro"

e2e_script run.sh "cd \"$work\" && TERM=xterm-256color && export TERM && \"$E2E_BUILD/menu_shell\" x.pro
echo \$? >status; exec sleep 60"

# Runs the menu in a stock xterm until ALT-X, logging what xterm gets into xterm.log.
run_xterm() {  # LOCALE
  rm -f "$work/status" "$work/xterm.log"
  E2E_XTERM_LANG=$1 e2e_start_xterm "$work/run.sh" -l -lf "$work/xterm.log"
  if [ -n "$wid" ]; then
    e2e_expect "menu in explicit colours, LANG=$1" 0000ee "$(e2e_wait_pixel "$wid" 0000ee)"
    xdotool windowfocus --sync "$wid" 2>/dev/null
    sleep 0.2
    xdotool key alt+x
    for _ in $(seq 1 300); do [ -f "$work/status" ] && break; sleep 0.05; done
    e2e_expect "ALT-X status, LANG=$1" 0 "$(cat "$work/status" 2>/dev/null || echo "still running")"
  else
    e2e_fail "no xterm window, LANG=$1"
  fi
  kill "$xterm_pid" 2>/dev/null
  wait "$xterm_pid" 2>/dev/null
  E2E_X_PIDS=${E2E_X_PIDS/ $xterm_pid/}
}

# The log after the probe, checked by a python expression over `after` (bytes).
expect_log() {  # WHAT EXPRESSION
  E2E_CHECKS=$((E2E_CHECKS + 1))
  python3 - "$work/xterm.log" "$2" <<'PY' || e2e_fail "$1"
import re, sys
log = open(sys.argv[1], "rb").read()
probe = b"\x1b[2;1H\xc3\xa9\x1b[2b\x1b[6n"
if log.count(probe) != 1:
    sys.exit("the probe not once: %r" % log[:80])
after = log[log.index(probe) + len(probe):]
sys.exit(0 if eval(sys.argv[2]) else 1)
PY
}

run_xterm C.UTF-8
expect_log "UTF-8: no repeat after a double line" 're.search(rb"\xe2\x95\x90\x1b\[\d+b", after)'

run_xterm C
# The top-left corner, a repeated line; no stand-in; the set off after the last switch on.
expect_log "C locale: frames not in the line-drawing set" \
  're.search(rb"\x1b\(0l", after) and re.search(rb"q\x1b\[\d+b", after) and b"+=" not in after and after.rindex(b"\x1b(B") > after.rindex(b"\x1b(0")'
e2e_finish
