#!/usr/bin/env bash
# Terminals that call themselves xterm and are not: under TERM=xterm-256color and TERM=xterm the
# menu in tmux draws its whole frames, before and after the clock ticks, as it does under tmux's
# own TERM. The characters are compared with the golden picture: the colours differ by the entry
# (bold for bright on 8 colours; a capture leaves out the blanks that a clear with bce filled).
source "$(dirname "$0")/lib.sh" "$1"
source "$E2E_DIR/menu_lib.sh"

characters() { sed -n '/^text$/,/^fg$/p' "$1" | sed 's/ *$//'; }
expect_whole_frames() {  # WHEN
  E2E_CHECKS=$((E2E_CHECKS + 1))
  e2e_picture "${E2E_CLOCK_AND_DATE[@]}" >"$E2E_WORK/shown.picture"
  diff <(characters "$E2E_PICTURES/menu_empty_80x25.txt") <(characters "$E2E_WORK/shown.picture") \
    >"$E2E_WORK/frames.diff" || {
    e2e_fail "the frames are not whole with TERM=$term $1"
    sed 's/^/  /' "$E2E_WORK/frames.diff"
  }
}

for term in xterm-256color xterm; do
  export E2E_TERM=$term
  e2e_start 80 25 "$shell" empty.pro
  unset E2E_TERM
  e2e_wait_for "PGDN : Next Menu" || e2e_fail "no menu with TERM=$term"
  expect_whole_frames "at the first frame"
  wait_clock_turn "$(clock_line)" || e2e_fail "the clock did not tick with TERM=$term"
  expect_whole_frames "after a tick"
  [[ "$(clock_line)" =~ ^Time:\ \ \ [0-9]{1,2}:[0-5][0-9]:[0-5][0-9]\ [ap]m ]] ||
    e2e_fail "clock line reads [$(clock_line)] with TERM=$term"
  e2e_keys M-x
  e2e_expect "ALT-X status with TERM=$term" 0 "$(e2e_wait_exit)"
done

e2e_finish
