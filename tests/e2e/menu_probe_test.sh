#!/usr/bin/env bash
# The start-up question to the terminal: keys typed before its answer (here before the menu has
# even started) keep their order, and the answer is never taken for a key.
source "$(dirname "$0")/lib.sh" "$1"
source "$E2E_DIR/menu_lib.sh"

e2e_script entry.sh 'echo "$1" >>"$(dirname "$0")/ran.log"'
{
  printf 'MENU Probe\r\n'
  for i in $(seq 1 20); do e2e_entry "Entry $i" "$E2E_WORK/entry.sh" "$i"; done
} >"$E2E_WORK/probe.pro"

for term in tmux-256color xterm-256color; do
  rm -f "$E2E_WORK/ran.log"
  export E2E_TERM=$term
  e2e_start 80 25 "$shell" probe.pro
  unset E2E_TERM
  # Page 2, then its first entry: in the other order entry 1 would run.
  e2e_keys PageDown F1
  for _ in $(seq 1 100); do
    [ -s "$E2E_WORK/ran.log" ] && break
    sleep 0.05
  done
  e2e_expect "the entry the keys chose with TERM=$term" 11 "$(cat "$E2E_WORK/ran.log" 2>/dev/null)"
  e2e_wait_for "F1  Entry 11" || e2e_fail "page 2 not shown again with TERM=$term"
  e2e_keys M-x
  e2e_expect "ALT-X status with TERM=$term" 0 "$(e2e_wait_exit)"
  e2e_modes_kept "TERM=$term"
done

e2e_finish
