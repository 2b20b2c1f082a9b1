#!/usr/bin/env bash
# The menu as a login shell: end signals while the shell is busy reading or writing. After each
# the terminal's modes are the ones found at the start.
source "$(dirname "$0")/lib.sh" "$1"
source "$E2E_DIR/login_lib.sh"

# End signals and Ctrl-C while the shell reads a huge profile end it within a second.
truncate -s 1T "$work/huge.pro"
for ender in TERM HUP C-c; do
  e2e_start 80 25 "$shell" huge.pro
  pid=$(e2e_program_pid)
  sleep 0.5
  started=$(ms)
  if [ "$ender" == C-c ]; then e2e_keys C-c; else kill -"$ender" "$pid"; fi
  wait_gone "$pid" 40
  e2e_expect "ended within a second while reading ($ender)" yes \
    "$([ $(($(ms) - started)) -lt 1000 ] && echo yes || echo no)"
  expected=255
  [ "$ender" != C-c ] && expected=$((128 + $(kill -l "$ender")))
  e2e_expect "status while reading ($ender)" "$expected" "$(e2e_wait_exit)"
  e2e_modes_kept "an end while reading ($ender)"
done
rm -f "$work/huge.pro"

# A terminal that stops taking output (its reader stopped): SIGTERM still ends the shell
# within a second, and the modes are back once the terminal reads again.
e2e_start 80 25 "$shell" login.pro
e2e_menu_shown || e2e_fail "no menu before the terminal stops reading"
pid=$(e2e_program_pid)
tty=$(e2e_pane_tty)
server=$(e2e_tmux display-message -p '#{pid}')
kill -STOP "$server"
# Each size change redraws the whole screen, until the terminal's buffers are full.
for i in $(seq 1 40); do stty -F "$tty" cols $((80 + i % 2)); done
sleep 0.3
started=$(ms)
kill -TERM "$pid"
wait_gone "$pid" 40
e2e_expect "ended within a second with the output stuck" yes \
  "$([ $(($(ms) - started)) -lt 1000 ] && echo yes || echo no)"
kill -CONT "$server"
stty -F "$tty" cols 80
e2e_expect "status with the output stuck" 143 "$(e2e_wait_exit)"
e2e_modes_kept "an end with the output stuck"

e2e_finish
