#!/usr/bin/env bash
# The menu as a login shell: a hang-up that no SIGHUP announces, and the modes a started program
# finds.
source "$(dirname "$0")/lib.sh" "$1"
source "$E2E_DIR/login_lib.sh"

# The terminal hangs up and no SIGHUP comes (the shell in a session of its own, as under
# setsid or su -c): the shell ends as after SIGHUP, status 129, within 3 s, having used well
# under a second of processor time; a program that runs gets the SIGHUP first.
for running in none entry; do
  rm -f "$work/hup.status" "$work/hup.times" "$work/child.pid"
  e2e_start 80 25 setsid -w bash -c '
    sh -c "echo \$\$ >shell.pid; exec \"\$0\" login.pro" "$1"
    echo $? >hup.status.tmp; times >hup.times; mv hup.status.tmp hup.status' -- "$shell"
  e2e_menu_shown || e2e_fail "no menu before the hang-up ($running)"
  if [ "$running" == entry ]; then
    e2e_keys F3
    e2e_wait_for "child-raw" || e2e_fail "the raw program did not start before the hang-up"
  fi
  started=$(ms)
  e2e_tmux kill-server
  for _ in $(seq 1 60); do
    [ -f "$work/hup.status" ] && break
    sleep 0.05
  done
  e2e_expect "status after a hang-up without SIGHUP ($running)" 129 \
    "$(cat "$work/hup.status" 2>/dev/null || echo still running)"
  e2e_expect "ended within 3 s of the hang-up ($running)" yes \
    "$([ $(($(ms) - started)) -lt 3000 ] && echo yes || echo no)"
  # The second line of times: the processor time of the shell, user and system.
  cpu=$(sed -n 2p "$work/hup.times" | awk '{
    split($1, u, "m"); split($2, s, "m"); print int((u[1] * 60 + u[2] + s[1] * 60 + s[2]) * 1000) }')
  e2e_expect "processor time well under a second ($running)" yes \
    "$([ -n "$cpu" ] && [ "$cpu" -lt 500 ] && echo yes || echo "no: ${cpu}ms")"
  if [ "$running" == entry ]; then
    child=$(cat "$work/child.pid" 2>/dev/null)
    wait_gone "$child"
    e2e_expect "the program after the hang-up" gone "$(e2e_alive "$child")"
  fi
  kill -KILL "$(cat "$work/shell.pid" 2>/dev/null)" 2>/dev/null
done

# A started program finds the terminal's modes exactly as the shell found them.
e2e_start 80 25 "$shell" login.pro
e2e_menu_shown || e2e_fail "no menu before the modes program"
e2e_keys F8
menu_back || e2e_fail "the menu did not come back after the modes program"
e2e_expect "the modes a program finds" "$(cat "$work/stty.before")" "$(cat "$work/program.modes")"
e2e_keys M-x
e2e_expect "status after the modes program" 0 "$(e2e_wait_exit)"

e2e_finish
