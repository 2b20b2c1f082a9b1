#!/usr/bin/env bash
# F1 at the user's process limit: the start is reported under the frames as a start that fails
# with EAGAIN is ("Dos error #1"), the menu stays, and the shell ends normally. With a limit of 1
# not even the thread that guards a start can be made, with 2 the program cannot be. Root is
# not held to the limit, so the shell runs as nobody.
source "$(dirname "$0")/lib.sh" "$1"
shell="$E2E_BUILD/menu_shell"
work="$E2E_WORK"

e2e_script marker.sh "echo ran >>\"$work/marker.log\""
{
  printf 'MENU Limit\r\n'
  e2e_entry "Marker" "./marker.sh" ""
} >"$work/limit.pro"
chmod 755 "$work"
chmod a+r "$work/limit.pro"

as_nobody=()
[ "$(id -u)" -eq 0 ] && as_nobody=(setpriv --reuid=65534 --regid=65534 --clear-groups --)
# A sanitized build's leak check needs a thread of its own at the end, which the limit refuses.
for limit in 1 2; do
  e2e_start 80 25 "${as_nobody[@]}" env ASAN_OPTIONS=detect_leaks=0 \
    bash -c 'ulimit -u "$1" && exec "$0" limit.pro' "$shell" "$limit"
  e2e_menu_shown || e2e_fail "no menu at a limit of $limit"
  e2e_keys F1
  e2e_wait_for "Dos error #1" || e2e_fail "no launch report at a limit of $limit"
  e2e_expect "the menu after the report ($limit)" alive "$(e2e_alive "$(e2e_program_pid)")"
  e2e_keys M-x
  e2e_expect "status at a limit of $limit" 0 "$(e2e_wait_exit)"
  e2e_modes_kept "a start at the limit ($limit)"
done
e2e_expect "runs of the program" 0 "$(cat "$work/marker.log" 2>/dev/null | wc -l)"

e2e_finish
