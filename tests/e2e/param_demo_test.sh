#!/usr/bin/env bash
# param_demo started from the command line: its screen with 0, 2 and 14 parameters (the last
# scrolls), the key it leaves waiting, Ctrl-C at the prompt, the end on a 24-row terminal, and no
# terminal at all.
source "$(dirname "$0")/lib.sh" "$1"
demo="$E2E_BUILD/param_demo"
banner="program to illustrate passing parameters from menu program..."
prompt="Press any key to return to calling program"

# check_rows WHAT ROW=TEXT...: every row not named is blank.
check_rows() {
  local what=$1 row want
  shift
  declare -A rows=()
  for pair in "$@"; do rows[${pair%%=*}]=${pair#*=}; done
  for row in $(seq 1 25); do
    want=${rows[$row]:-}
    e2e_expect "$what, row $row" "$want" "$(e2e_screen text "$row" 1 80 | sed 's/ *$//')"
  done
}

e2e_start 80 25 "$demo"
e2e_wait_for "$prompt" || e2e_fail "no prompt without parameters"
e2e_wait_cursor "1 13"
check_rows "no parameters" "1=$banner" "12=$prompt"
e2e_expect "cursor, no parameters" "1 13" "$(e2e_cursor)"
# Its screen is plain: in the terminal's own colours.
for cell in "1 1" "1 70" "12 10" "25 80"; do
  e2e_expect_style $cell "fg=d bg=d bold=0 blink=0"
done
e2e_keys x
e2e_expect "status after a key" 0 "$(e2e_wait_exit)"

# Blanks and tabs around the words count as one separator; quotes are characters.
e2e_start 80 25 "$demo" $' \t"one' $'two"\t '
e2e_wait_for "$prompt" || e2e_fail "no prompt with two parameters"
e2e_wait_cursor "1 15"
check_rows "two parameters" "1=$banner" '10=Parameter 1 is ""one"' '11=Parameter 2 is "two""' \
  "14=$prompt"
e2e_expect "cursor, two parameters" "1 15" "$(e2e_cursor)"
e2e_keys Enter
e2e_expect "status after Enter" 0 "$(e2e_wait_exit)"

# Fourteen scroll the screen up two rows: the banner leaves first, the prompt ends on row 24.
args=()
expected=()
for i in $(seq 1 14); do
  args+=("p$i")
  expected+=("$((7 + i))=Parameter $i is \"p$i\"")
done
e2e_start 80 25 "$demo" "${args[@]}"
e2e_wait_for "$prompt" || e2e_fail "no prompt with 14 parameters"
e2e_wait_cursor "1 25"
check_rows "14 parameters" "${expected[@]}" "24=$prompt"
e2e_expect "cursor, 14 parameters" "1 25" "$(e2e_cursor)"
e2e_keys Space
e2e_expect "status, 14 parameters" 0 "$(e2e_wait_exit)"

# However many and however long the parameters, every one is shown: 200 of them, and one of
# 5000 bytes before a last one; the screen scrolls, the last parameter stands above the prompt.
long=$(printf 'x%.0s' $(seq 1 5000))
for case in many long; do
  if [ "$case" == many ]; then
    e2e_start 80 25 "$demo" $(seq 1 200)
    last='Parameter 200 is "200"'
    before='Parameter 199 is "199"'
  else
    e2e_start 80 25 "$demo" "$long" end
    last='Parameter 2 is "end"'
    before="${long:0:56}\""  # 'Parameter 1 is "' and 5000 bytes end 57 cells into a row
  fi
  e2e_wait_for "$prompt" || e2e_fail "no prompt with $case parameters"
  e2e_wait_cursor "1 25"
  e2e_expect "the last of $case parameters" "$last" "$(e2e_screen text 21 1 80 | sed 's/ *$//')"
  e2e_expect "the one before it, $case" "$before" "$(e2e_screen text 20 1 80 | sed 's/ *$//')"
  e2e_expect "the prompt after $case parameters" "$prompt" "$(e2e_screen text 24 1 80 | sed 's/ *$//')"
  e2e_keys Space
  e2e_expect "status after $case parameters" 0 "$(e2e_wait_exit)"
done

# The key that ends the demo is not taken: the next reader of the terminal gets it, F-keys too.
e2e_start 80 25 bash -c '"$0" a b; s=$?; IFS= read -rsn3 -t5 k
  printf "\nstatus=%s key=%s\n" "$s" "$(printf %s "$k" | od -An -c | tr -s " ")"' "$demo"
e2e_wait_for "$prompt" || e2e_fail "no prompt before the queued key"
e2e_keys F2
e2e_wait_for "status=" || e2e_fail "the demo did not end on F2"
e2e_expect "the key left waiting" "status=0 key= 033 O Q" \
  "$(e2e_tmux capture-pane -t 0 -p | grep -o 'status=.*' | sed 's/ *$//')"

# Ctrl-C at the prompt ends the wait: "^C" on the row under the prompt, status 255.
e2e_start 80 25 "$demo" a b
e2e_wait_for "$prompt" || e2e_fail "no prompt before Ctrl-C"
e2e_keys C-c
e2e_expect "status after Ctrl-C" 255 "$(e2e_wait_exit)"
e2e_capture
e2e_expect_text 14 1 "$prompt"
e2e_expect "row under the prompt" "^C" "$(e2e_screen text 15 1 80 | sed 's/ *$//')"
e2e_expect "modes after Ctrl-C" "$(cat "$E2E_WORK/stty.before")" "$(cat "$E2E_WORK/stty.after")"

# A 24-row terminal with the cursor on the hidden row 25 at the end (13 parameters): the
# caller's next output starts on a fresh line below the prompt, which stays whole.
e2e_start 80 24 bash -c '"$0" $(seq 1 13); printf "[exit %s]" $?; exec sleep 60' "$demo"
e2e_wait_for "$prompt" || e2e_fail "no prompt on 24 rows"
e2e_keys x
e2e_wait_for "[exit 0]" || e2e_fail "no exit line on 24 rows"
e2e_expect "prompt whole on 24 rows" "$prompt" "$(e2e_screen text 23 1 80 | sed 's/ *$//')"
e2e_expect "caller's output on the next line" "[exit 0]" "$(e2e_screen text 24 1 80 | sed 's/ *$//')"

# Not a terminal: a message on standard error, status 1, nothing on standard output.
out=$("$demo" a </dev/null 2>"$E2E_WORK/stderr")
e2e_expect "status without a terminal" 1 "$("$demo" a </dev/null >/dev/null 2>&1; echo $?)"
e2e_expect "standard output without a terminal" "" "$out"
e2e_expect "message without a terminal" 1 "$(grep -c 'terminal' "$E2E_WORK/stderr")"

e2e_finish
