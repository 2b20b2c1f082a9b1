#!/usr/bin/env bash
# Runs a program inside a tmux pane for an end-to-end test: records the terminal modes before
# and after it, its process id and its exit status, then keeps the pane open so its screen can
# be read. The program runs in the pane's own process group, as a login shell's program does.
work=$1
shift
export TERM=${E2E_TERM:-tmux-256color}
[ -n "${E2E_UNSET_TERM:-}" ] && unset TERM
stty -g >"$work/stty.before"
# The pid is the program's own: the wrapper writes it and becomes the program.
bash -c 'echo $$ >"$0/program.pid"; exec "$@"' "$work" "$@"
echo $? >"$work/status.tmp"
stty -g >"$work/stty.after"
mv "$work/status.tmp" "$work/status"
exec sleep 600
