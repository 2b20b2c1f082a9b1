#!/usr/bin/env bash
# Terminals without a usable terminfo entry, and with few capabilities.
source "$(dirname "$0")/lib.sh" "$1"
source "$E2E_DIR/faults_lib.sh"

# TERM unset, unknown or naming terminals with few capabilities: ANSI output still draws the
# menu, the keys still work, the modes come back.
rm -f "$work/marker.log"
for term in UNSET dumb vt100 linux no-such-terminal-anywhere; do
  if [ "$term" == UNSET ]; then export E2E_UNSET_TERM=1; else export E2E_TERM=$term; fi
  e2e_start 80 25 "$shell" faults.pro
  unset E2E_TERM E2E_UNSET_TERM
  e2e_menu_shown || e2e_fail "no menu with TERM=$term"
  # Without colours nothing but bold shows, where the entry has it; with 8 colours the bright
  # ones are bold. The linux console's clear fills with the background, so the blanks after
  # the frames are never written (and a capture leaves them out).
  case $term in
    dumb | vt100 | linux) picture=faults_term_$term ;;
    *) picture=faults_term_8_colours ;;
  esac
  check_menu "with TERM=$term" "$picture"
  before=$(runs_of_marker)
  e2e_keys F2
  for _ in $(seq 1 60); do
    [ "$(runs_of_marker)" -gt "$before" ] && break
    sleep 0.05
  done
  e2e_expect "F2 starts entry 2 with TERM=$term" $((before + 1)) "$(runs_of_marker)"
  e2e_keys PageDown
  e2e_wait_for "F1  Entry 11" || e2e_fail "PGDN not handled with TERM=$term"
  e2e_keys M-x
  e2e_expect "ALT-X status with TERM=$term" 0 "$(e2e_wait_exit)"
  e2e_modes_kept "TERM=$term"
done

e2e_finish
