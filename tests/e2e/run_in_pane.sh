#!/usr/bin/env bash
# Runs a program inside a tmux pane for an end-to-end test: records the terminal modes before
# and after it and its exit status, then keeps the pane open so its screen can be read.
work=$1
shift
export TERM=${E2E_TERM:-tmux-256color}
[ -n "${E2E_UNSET_TERM:-}" ] && unset TERM
stty -g >"$work/stty.before"
"$@"
echo $? >"$work/status.tmp"
stty -g >"$work/stty.after"
mv "$work/status.tmp" "$work/status"
exec sleep 600
