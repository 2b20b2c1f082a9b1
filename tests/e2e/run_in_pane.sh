#!/usr/bin/env bash
# Runs a program inside a tmux pane for an end-to-end test: records the terminal modes before
# and after it, its process id and its exit status, then keeps the pane open so its screen can
# be read. With E2E_JOB_CONTROL set the program runs as a job of this shell, in a process group
# of its own, as under an interactive shell; otherwise in the pane's own group, as a login
# shell's is.
work=$1
shift
export TERM=${E2E_TERM:-tmux-256color}
[ -n "${E2E_UNSET_TERM:-}" ] && unset TERM
stty -g >"$work/stty.before"
[ -n "${E2E_JOB_CONTROL:-}" ] && set -m
# The pid is the program's own: the wrapper writes it and becomes the program.
bash -c 'echo $$ >"$0/program.pid"; exec "$@"' "$work" "$@"
echo $? >"$work/status.tmp"
set +m
stty -g >"$work/stty.after"
mv "$work/status.tmp" "$work/status"
exec sleep 600
