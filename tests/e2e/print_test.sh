#!/usr/bin/env bash
# menu_shell --print against the real thing: the screen it writes, with colours in a terminal and
# as plain text in a pipe, is the screen the shell shows in tmux, cell for cell, but for the
# clock and date lines.
source "$(dirname "$0")/lib.sh" "$1"
shell="$E2E_BUILD/menu_shell"
cp "$E2E_SOURCE/examples/worked.pro" "$E2E_WORK/worked.pro"

# compare A B [plain]: the cells of two captures, as "row column: A | B" for each difference; a
# blank shows only its background.
# The worked profile puts the clock on row 17 from column 15 and the date on row 1 from 45.
compare() {
  python3 - "$E2E_DIR" "$@" <<'PY'
import sys
sys.path.insert(0, sys.argv[1])
import screen
a, b = screen.parse(sys.argv[2]), screen.parse(sys.argv[3])
plain = len(sys.argv) > 4
def masked(row, col):
    return (row == 17 and 15 <= col <= 33) or (row == 1 and 45 <= col <= 72)
for row in range(1, 26):
    for col in range(1, 81):
        if masked(row, col):
            continue
        ca, sa = screen.cell(a, row, col)
        cb, sb = screen.cell(b, row, col)
        seen = (lambda s: "bg=%s" % s["bg"]) if ca == cb == " " else screen.style
        if ca != cb or (not plain and seen(sa) != seen(sb)):
            print("%d %d: %r %s | %r %s" % (row, col, ca, screen.style(sa), cb, screen.style(sb)))
PY
}

# The shell's own screen, with colours and as text.
e2e_start 80 25 "$shell" worked.pro
e2e_wait_for "Utilities" || e2e_fail "the shell did not show the worked profile"
e2e_capture "$E2E_WORK/shell.txt"
e2e_tmux capture-pane -t 0 -p >"$E2E_WORK/shell-plain.txt"
e2e_keys M-x
e2e_expect "shell status" 0 "$(e2e_wait_exit)"

# --print in a terminal: one more row, so the line end after row 25 scrolls nothing away.
e2e_start 80 26 "$shell" --print worked.pro
e2e_expect "print status in a terminal" 0 "$(e2e_wait_exit)"
e2e_capture "$E2E_WORK/print.txt"
e2e_expect "cells that differ in a terminal" "" "$(compare "$E2E_WORK/shell.txt" "$E2E_WORK/print.txt")"
# The colours are really there: the blinking white title on blue, the green labels.
e2e_expect_style 3 37 "fg=15 bg=1 bold=0 blink=1"
e2e_expect_style 6 16 "fg=10 bg=1 bold=0 blink=0"

# In a pipe: plain text, the same characters.
(cd "$E2E_WORK" && "$shell" --print worked.pro </dev/null >print-plain.txt 2>print-err.txt)
e2e_expect "print status in a pipe" 0 "$?"
e2e_expect "print errors in a pipe" "" "$(cat "$E2E_WORK/print-err.txt")"
e2e_expect "escapes in a pipe" 0 "$(grep -c $'\x1b' "$E2E_WORK/print-plain.txt")"
e2e_expect "lines in a pipe" 25 "$(wc -l <"$E2E_WORK/print-plain.txt")"
e2e_expect "cells that differ in a pipe" "" \
  "$(compare "$E2E_WORK/shell-plain.txt" "$E2E_WORK/print-plain.txt" plain)"

# NO_COLOR: plain text in a terminal too.
e2e_start 80 26 env NO_COLOR=1 "$shell" --print worked.pro
e2e_expect "print status with NO_COLOR" 0 "$(e2e_wait_exit)"
e2e_capture
e2e_expect_text 3 36 " Utilities "
e2e_expect_style 3 37 "fg=d bg=d bold=0 blink=0"

# A profile that cannot be opened: the shell's message on standard error, status 2.
(cd "$E2E_WORK" && "$shell" --print no-such.pro >out.txt 2>err.txt)
e2e_expect "print status without a profile" 2 "$?"
e2e_expect "print message without a profile" "Error opening menu profile no-such.pro" \
  "$(cat "$E2E_WORK/err.txt")"
e2e_expect "print output without a profile" "" "$(cat "$E2E_WORK/out.txt")"

e2e_finish
