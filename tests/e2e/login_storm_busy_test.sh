#!/usr/bin/env bash
# The menu as a login shell on a machine with every core busy: a program started while Ctrl-Z
# floods the terminal still runs to its end, twice over; the shell is neither ended nor stopped,
# the next program finds the terminal's modes as they were, and so does the caller at the end.
source "$(dirname "$0")/lib.sh" "$1"
source "$E2E_DIR/login_lib.sh"

e2e_script worker.sh "i=0
while [ \$i -lt 3000 ]; do i=\$((i + 1)); done
echo done >>\"$work/worker.log\""
{
  printf 'MENU Flood\r\n'
  e2e_entry "Worker" "./worker.sh" ""
  e2e_entry "Modes" "./modes.sh" ""
} >"$work/flood.pro"
workers() { cat "$work/worker.log" 2>/dev/null | wc -l; }

# A busy loop on every core, and the flood, each ended by its pid on every way out.
busy=()
stop_load() {
  [ ${#busy[@]} -gt 0 ] && kill "${busy[@]}" 2>/dev/null
  busy=()
}
trap 'stop_load; e2e_cleanup' EXIT
for _ in $(seq 1 "$(nproc)"); do
  (while :; do :; done) &
  busy+=($!)
done

e2e_start 80 25 "$shell" flood.pro
e2e_menu_shown || e2e_fail "no menu before the flood"
pid=$(e2e_program_pid)
(while [ ! -e "$work/flood.stop" ]; do e2e_keys -N 400 C-z; done) &
busy+=($!)
for run in 1 2; do
  e2e_keys F1
  for _ in $(seq 1 600); do [ "$(workers)" -ge "$run" ] && break; sleep 0.05; done
  e2e_expect "the program finished in the flood ($run)" "$run" "$(workers)"
done
touch "$work/flood.stop"
stop_load
e2e_expect "shell after the flood" alive "$(e2e_alive "$pid")"
e2e_expect "shell not stopped by the flood" S "$(state_of "$pid")"
# The keys of the flood the menu read as keys are gone once the screen is quiet again.
sleep 1
e2e_keys F2
for _ in $(seq 1 100); do [ -s "$work/program.modes" ] && break; sleep 0.05; done
e2e_expect "the modes the next program finds" "$(cat "$work/stty.before")" \
  "$(cat "$work/program.modes" 2>/dev/null)"
e2e_wait_for "F1  Worker" || e2e_fail "the menu did not come back after the flood"
e2e_keys M-x
e2e_expect "status after the flood" 0 "$(e2e_wait_exit)"
e2e_modes_kept "the flood"

e2e_finish
