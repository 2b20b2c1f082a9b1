#!/usr/bin/env bash
# tmux inside a stock xterm on a virtual X display, real key events: tmux does not pass the
# menu's Meta-mode request on to the xterm, so the way out is Esc and then x. The pause between
# them outlasts tmux's own wait for an Alt key, so the menu gets a lone Esc, then x, and ends
# with status 0. Skips cleanly where no X server can start.
source "$(dirname "$0")/lib.sh" "$1"
work="$E2E_WORK"
e2e_start_x xterm xdotool xwd tmux

printf 'SET BACK COLOR 1\r\nMENU Inside\r\n' >"$work/x.pro"
socket="xt$$"
e2e_script run.sh "cd \"$work\" || exit 1
exec tmux -L $socket -f /dev/null new-session \"$E2E_BUILD/menu_shell x.pro; echo \\\$? >status; exec sleep 60\" \\; set-option status off"
stop_inner_tmux() { tmux -L "$socket" kill-server 2>/dev/null; }
trap 'stop_inner_tmux; e2e_stop_x' EXIT

e2e_start_xterm "$work/run.sh"
[ -n "$wid" ] || { e2e_fail "no xterm window"; e2e_finish; exit; }
e2e_expect "menu shown in tmux" 0000ee "$(e2e_wait_pixel "$wid" 0000ee)"
xdotool windowfocus --sync "$wid" 2>/dev/null
xdotool key Escape
sleep 0.8
xdotool key x
for _ in $(seq 1 100); do [ -f "$work/status" ] && break; sleep 0.05; done
e2e_expect "Esc then x ends the menu" 0 "$(cat "$work/status" 2>/dev/null || echo "still running")"

e2e_finish
