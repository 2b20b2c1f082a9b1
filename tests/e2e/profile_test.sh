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

# A name is opened whole: a path of 200 characters opens, and one whose first 79 characters name
# another file does not open that one.
long_dir=$(printf 'd%.0s' $(seq 1 100))
long=$long_dir/$(printf 'p%.0s' $(seq 1 95)).pro
mkdir "$E2E_WORK/$long_dir"
printf 'MENU Long\r\n' >"$E2E_WORK/$long"
e2e_expect "length of the long name" 200 "${#long}"
e2e_start 80 25 "$shell" "$long"
e2e_wait_for "Long" || e2e_fail "a name of 200 characters not opened"
e2e_keys M-x
e2e_expect "long name status" 0 "$(e2e_wait_exit)"
printf 'MENU Wrong\r\n' >"$E2E_WORK/${long:0:79}"
e2e_start 80 25 "$shell" "${long:0:79}_and_more"
e2e_expect "status of a name whose first 79 characters name a file" 2 "$(e2e_wait_exit)"
e2e_capture
e2e_expect_text 8 20 "Error opening menu profile ${long:0:33}"

# What cannot be opened: the message with the name, whole, in yellow at column 20 of row 8 on a
# cleared screen; the error number as the status (2 missing, 13 refused, 21 a folder, 22 not a
# file); the message stays after the end, with the cursor at the start of the line below it.
mkdir "$E2E_WORK/folder"
printf 'MENU Secret\r\n' >"$E2E_WORK/secret.pro"
chmod 600 "$E2E_WORK/secret.pro"
# The refusal needs a user without the right to read: an unprivileged uid, where the suite may
# switch to one.
unprivileged=()
if [ "$(id -u)" -eq 0 ] && command -v setpriv >/dev/null; then
  cp "$shell" "$E2E_WORK/menu_shell"
  chmod 755 "$E2E_WORK"
  unprivileged=(setpriv --reuid=65534 --regid=65534 --clear-groups "$E2E_WORK/menu_shell")
else
  echo "$E2E_NAME: refused profile (status 13) skipped: it needs root to switch to an unprivileged uid"
fi
cases=("2 MENU.PRO" "2 no/such/dir/menu.pro" "21 $E2E_WORK/folder" "22 /dev/null")
[ ${#unprivileged[@]} -gt 0 ] && cases+=("13 secret.pro")
for c in "${cases[@]}"; do
  want=${c%% *} name=${c#* }
  command=("$shell")
  [ "$want" == 13 ] && command=("${unprivileged[@]}")
  e2e_start 80 25 "${command[@]}" $([ "$name" == MENU.PRO ] || echo "$name")
  status=$(e2e_wait_exit)
  e2e_capture
  e2e_expect "status for $name" "$want" "$status"
  e2e_expect_text 8 20 "Error opening menu profile $name"
  e2e_expect_style 8 20 "fg=14 bg=0 bold=0 blink=0"
  message_rows=$(((19 + 27 + ${#name} + 79) / 80))
  e2e_expect "other rows for $name" "" \
    "$(sed 's/\x1b\[[0-9;]*m//g' "$E2E_WORK/screen.txt" | sed "8,$((7 + message_rows))d" | tr -d ' \n')"
  e2e_expect "cursor after $name" "1 $((8 + message_rows))" "$(e2e_cursor)"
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
