#!/usr/bin/env bash
# The clock follows the wall clock second by second: each capture shows a second between the one
# before it was taken and the one after, and the seconds seen follow on one by one, none skipped.
source "$(dirname "$0")/lib.sh" "$1"
source "$E2E_DIR/menu_lib.sh"

wall_second() { local m s; read -r m s < <(date '+%M %S'); echo $((10#$m * 60 + 10#$s)); }
e2e_start 80 25 "$shell" empty.pro
e2e_wait_for "PGDN : Next Menu" || e2e_fail "no menu for the clock"
# Captures every tenth of a second until the clock has turned three times (at most 6 s).
last="" seconds=0
for _ in $(seq 1 60); do
  before=$(wall_second)
  e2e_capture
  after=$(wall_second)
  [[ "$(clock_line)" =~ ([0-9]{1,2}):([0-5][0-9]):([0-5][0-9]) ]] ||
    e2e_fail "clock line reads [$(clock_line)]"
  shown=$((10#${BASH_REMATCH[2]} * 60 + 10#${BASH_REMATCH[3]}))
  # Seconds within the hour, so the difference is taken round the hour.
  late=$(((before - 1 - shown + 3600) % 3600)) early=$(((shown - after + 3600) % 3600))
  if [ "$late" -lt 1800 ] && [ "$late" -gt 0 ]; then e2e_fail "clock stale: shows $shown at $before"; fi
  if [ "$early" -lt 1800 ] && [ "$early" -gt 0 ]; then e2e_fail "clock ahead: shows $shown at $after"; fi
  if [ -n "$last" ] && [ "$shown" != "$last" ]; then
    e2e_expect "second after $last" $(((last + 1) % 3600)) "$shown"
    seconds=$((seconds + 1))
  fi
  last=$shown
  [ "$seconds" -ge 3 ] && break
  sleep 0.1
done
[ "$seconds" -ge 3 ] || e2e_fail "the clock turned $seconds times in 6 s"
e2e_keys M-x
e2e_expect "ALT-X status after the clock" 0 "$(e2e_wait_exit)"

e2e_finish
