#!/usr/bin/env bash
# The clock follows the wall clock second by second: each capture shows a second between the one
# before it was taken and the one after, and the seconds seen follow on one by one, none skipped.
source "$(dirname "$0")/lib.sh" "$1"
source "$E2E_DIR/menu_lib.sh"

# The wall clock's second within the hour, and the time in milliseconds, read by the shell
# itself: a look that starts no process stays short on a loaded machine. The second is taken
# from EPOCHREALTIME, the precise clock the menu reads too: printf's own "now" (-1) is the coarse
# clock, which can still show the last second a few milliseconds after the menu turned.
wall_second() {
  local t
  printf -v t '%(%M:%S)T' "${EPOCHREALTIME%[.,]*}"
  second=$((10#${t%:*} * 60 + 10#${t#*:}))
}
now_ms() {
  local t=${EPOCHREALTIME//[!0-9]/}
  now=$((10#$t / 1000))
}
e2e_start 80 25 "$shell" empty.pro
e2e_wait_for "PGDN : Next Menu" || e2e_fail "no menu for the clock"
# Captures every tenth of a second until the clock has turned three times, one of them judged
# (at most 60 looks). A turn is judged, a second skipped or not, only where the two captures were
# taken less than a second apart (from the start of the one before to the end of this one): on a
# loaded machine the looks can be further apart than that, and then the test itself could not
# have seen the second in between.
last="" seconds=0 judged=0 last_began=0
for _ in $(seq 1 60); do
  now_ms
  began=$now
  wall_second
  before=$second
  e2e_capture
  wall_second
  after=$second
  now_ms
  captured=$now
  [[ "$(clock_line)" =~ ([0-9]{1,2}):([0-5][0-9]):([0-5][0-9]) ]] ||
    e2e_fail "clock line reads [$(clock_line)]"
  shown=$((10#${BASH_REMATCH[2]} * 60 + 10#${BASH_REMATCH[3]}))
  # Seconds within the hour, so the difference is taken round the hour.
  late=$(((before - 1 - shown + 3600) % 3600)) early=$(((shown - after + 3600) % 3600))
  if [ "$late" -lt 1800 ] && [ "$late" -gt 0 ]; then e2e_fail "clock stale: shows $shown at $before"; fi
  if [ "$early" -lt 1800 ] && [ "$early" -gt 0 ]; then e2e_fail "clock ahead: shows $shown at $after"; fi
  if [ -n "$last" ] && [ "$shown" != "$last" ]; then
    if [ $((captured - last_began)) -lt 1000 ]; then
      e2e_expect "second after $last" $(((last + 1) % 3600)) "$shown"
      judged=$((judged + 1))
    fi
    seconds=$((seconds + 1))
  fi
  last=$shown last_began=$began
  [ "$seconds" -ge 3 ] && [ "$judged" -ge 1 ] && break
  sleep 0.1
done
[ "$seconds" -ge 3 ] && [ "$judged" -ge 1 ] ||
  e2e_fail "the clock turned $seconds times in 60 looks, $judged of them judged"
e2e_keys M-x
e2e_expect "ALT-X status after the clock" 0 "$(e2e_wait_exit)"

e2e_finish
