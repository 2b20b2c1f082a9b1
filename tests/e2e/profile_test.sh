#!/usr/bin/env bash
# Reading the menu profile in a real terminal: the settings of a profile on the screen, the
# default and named profile files, files that cannot be opened and a read that fails.
source "$(dirname "$0")/lib.sh" "$1"
shell="$E2E_BUILD/menu_shell"

# The small worked profile: blue background, no second frame, white blinking title, the clock
# on row 17, green labels, black names.
cp "$E2E_SOURCE/examples/worked.pro" "$E2E_WORK/worked.pro"
e2e_start 80 25 "$shell" worked.pro
e2e_wait_for "Utilities" || e2e_fail "worked profile not shown"
# Its clock stands on row 17 from column 15.
e2e_expect_picture profile_worked 17 15 19 1 45 28
e2e_keys M-x
e2e_expect "worked profile status" 0 "$(e2e_wait_exit)"

# MENU.PRO in the current folder is read when no name is given.
cp "$E2E_SOURCE/examples/MENU.PRO" "$E2E_WORK/MENU.PRO"
e2e_start 80 25 "$shell"
e2e_wait_for "Workstation" || e2e_fail "MENU.PRO not read by default"
# Its clock and date stand on row 16.
e2e_expect_picture profile_menu_pro 16 15 19 16 45 28
e2e_keys M-x
e2e_expect "default profile status" 0 "$(e2e_wait_exit)"
rm "$E2E_WORK/MENU.PRO"

# A name longer than 79 characters is opened by its first 79.
long=$(printf 'p%.0s' $(seq 1 75)).pro
printf 'MENU Long\r\n' >"$E2E_WORK/$long"
e2e_start 80 25 "$shell" "${long}_and_more"
e2e_wait_for "Long" || e2e_fail "long name not opened by its first 79 characters"
e2e_keys M-x
e2e_expect "long name status" 0 "$(e2e_wait_exit)"

# What cannot be opened: the message with the name, whole, in yellow at column 20 of row 8 on a
# cleared screen; status 0; the message stays after the end.
mkdir "$E2E_WORK/folder"
for name in MENU.PRO no/such/dir/menu.pro "$E2E_WORK/folder" /dev/null; do
  e2e_start 80 25 "$shell" $([ "$name" == MENU.PRO ] || echo "$name")
  status=$(e2e_wait_exit)
  e2e_capture
  e2e_expect "status for $name" 0 "$status"
  e2e_expect_text 8 20 "Error opening menu profile $name"
  e2e_expect_style 8 20 "fg=14 bg=0 bold=0 blink=0"
  e2e_expect "other rows for $name" "" \
    "$(sed 's/\x1b\[[0-9;]*m//g' "$E2E_WORK/screen.txt" | sed '8d' | tr -d ' \n')"
  e2e_expect "modes after $name" "$(cat "$E2E_WORK/stty.before")" "$(cat "$E2E_WORK/stty.after")"
done

# A read that fails after the open: the report on standard output, its number as the status,
# the terminal given back as found.
e2e_start 80 25 "$shell" /proc/self/mem
status=$(e2e_wait_exit)
e2e_capture
e2e_expect "status of a failed read" 5 "$status"
e2e_expect "report of a failed read" "Runtime error 005 at 0002:0001." \
  "$(sed 's/\x1b\[[0-9;]*m//g' "$E2E_WORK/screen.txt" | grep -v '^ *$')"
e2e_expect "modes after a failed read" "$(cat "$E2E_WORK/stty.before")" \
  "$(cat "$E2E_WORK/stty.after")"

e2e_finish
