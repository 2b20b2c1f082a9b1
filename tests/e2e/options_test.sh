#!/usr/bin/env bash
# The command-line options: --help and --version as GNU programs give them (standard output,
# status 0), a profile named like an option still reachable, and param_demo's parameters left
# to the user.
source "$(dirname "$0")/lib.sh" "$1"
shell="$E2E_BUILD/menu_shell"
demo="$E2E_BUILD/param_demo"

for program in menu_shell param_demo; do
  out=$("$E2E_BUILD/$program" --help </dev/null 2>"$E2E_WORK/err.txt")
  e2e_expect "$program --help status" 0 "$?"
  e2e_expect "$program --help first line" "Usage: $program" "$(head -n 1 <<<"$out" | cut -d' ' -f1,2)"
  e2e_expect "$program --help errors" "" "$(cat "$E2E_WORK/err.txt")"
  out=$("$E2E_BUILD/$program" --version </dev/null 2>"$E2E_WORK/err.txt")
  e2e_expect "$program --version status" 0 "$?"
  e2e_expect "$program --version" yes "$(grep -qE "^$program [0-9]+\.[0-9]+\.[0-9]+$" <<<"$out" && echo yes)"
  # Output that cannot be written is an error, as in GNU programs.
  "$E2E_BUILD/$program" --help >/dev/full 2>"$E2E_WORK/err.txt"
  e2e_expect "$program --help to a full disk" yes "$([ $? -ne 0 ] && echo yes)"
  e2e_expect "$program write error" "$program: write error on standard output" \
    "$(cat "$E2E_WORK/err.txt")"
done

# A profile called --help is reached as ./--help.
printf 'MENU Dashes\r\n' >"$E2E_WORK/--help"
e2e_start 80 25 "$shell" ./--help
e2e_wait_for "Dashes" || e2e_fail "./--help not read as a profile"
e2e_keys M-x
e2e_expect "./--help status" 0 "$(e2e_wait_exit)"

# Without a profile named, $MENU_PROFILE names it when set and not empty; else MENU.PRO.
printf 'MENU FromVariable\r\n' >"$E2E_WORK/chosen.pro"
printf 'MENU FromFolder\r\n' >"$E2E_WORK/MENU.PRO"
e2e_start 80 25 env MENU_PROFILE="$E2E_WORK/chosen.pro" "$shell"
e2e_wait_for "FromVariable" || e2e_fail "\$MENU_PROFILE not read"
e2e_keys M-x
e2e_expect "\$MENU_PROFILE status" 0 "$(e2e_wait_exit)"
e2e_start 80 25 env MENU_PROFILE= "$shell"
e2e_wait_for "FromFolder" || e2e_fail "an empty \$MENU_PROFILE did not fall back to MENU.PRO"
e2e_keys M-x
e2e_expect "empty \$MENU_PROFILE status" 0 "$(e2e_wait_exit)"
# A profile on the command line comes first; --check and --print follow the same rule.
e2e_expect "--check with \$MENU_PROFILE" yes \
  "$(cd "$E2E_WORK" && MENU_PROFILE=chosen.pro "$shell" --check | grep -q '^chosen.pro:1: note: MENU line: title "FromVariable"' && echo yes)"
e2e_expect "--check of a named profile" yes \
  "$(cd "$E2E_WORK" && MENU_PROFILE=chosen.pro "$shell" --check MENU.PRO | grep -q '^MENU.PRO:1: ' && echo yes)"
e2e_expect "--print with \$MENU_PROFILE" yes \
  "$(cd "$E2E_WORK" && MENU_PROFILE=chosen.pro "$shell" --print | grep -q 'FromVariable' && echo yes)"

# param_demo's parameters are the user's: --help among others is a parameter.
for args in "--help x" "x --version" "--help --help"; do
  # shellcheck disable=SC2086
  e2e_start 80 25 "$demo" $args
  e2e_wait_for "Press any key" || e2e_fail "param_demo $args did not wait for a key"
  i=0
  for word in $args; do
    i=$((i + 1))
    e2e_expect_text $((9 + i)) 1 "Parameter $i is \"$word\""
  done
  e2e_keys q
  e2e_expect "param_demo $args status" 0 "$(e2e_wait_exit)"
done

e2e_finish
