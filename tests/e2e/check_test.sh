#!/usr/bin/env bash
# menu_shell --check from the command line, with no terminal: the findings of the worked
# example, a clean profile, the default profile, and profiles that cannot be opened or read.
source "$(dirname "$0")/lib.sh" "$1"
shell="$E2E_BUILD/menu_shell"
cd "$E2E_WORK" || exit 1

# The worked example: lower-case "set" on line 4, row code 9 on line 7, no number on line 9.
cp "$E2E_SOURCE/examples/worked.pro" worked.pro
out=$("$shell" --check worked.pro </dev/null 2>stderr.txt)
e2e_expect "status of the worked example" 1 "$?"
e2e_expect "standard error of the worked example" "" "$(cat stderr.txt)"
e2e_expect "line 4" \
  'worked.pro:4: warning: "set" is not a keyword: keywords are upper case, SET; the line has no effect' \
  "$(grep '^worked.pro:4: warning' <<<"$out")"
e2e_expect "line 7" \
  'worked.pro:7: warning: row code 9 names no row (codes 1 to 4 are rows 1 to 4, 5 to 8 rows 16 to 19): the row stays 18' \
  "$(grep '^worked.pro:7: warning' <<<"$out")"
e2e_expect "line 9" 'worked.pro:9: warning: no number after COLOR: it counts as 0' \
  "$(grep '^worked.pro:9: warning' <<<"$out")"
e2e_expect "the title" 'worked.pro:10: note: MENU line: title "Utilities"; the entry lines follow' \
  "$(grep '^worked.pro:10:' <<<"$out")"
# Every line of the file is accounted for, and every finding has the compiler form.
for line in $(seq 1 13); do
  grep -qE "^worked.pro:$line: (note|warning): " <<<"$out" || e2e_fail "nothing said of line $line"
done
e2e_expect "lines not in FILE:LINE: form" "" \
  "$(grep -vE '^worked\.pro:[0-9]+: (note|warning): ' <<<"$out")"

# A clean profile: notes only, status 0. Its entries start build/param_demo from here.
cp "$E2E_SOURCE/examples/all_rows.pro" all_rows.pro
ln -s "$E2E_BUILD" build
out=$("$shell" --check all_rows.pro </dev/null)
e2e_expect "status of a clean profile" 0 "$?"
e2e_expect "warnings of a clean profile" "" "$(grep -v ': note: ' <<<"$out")"
e2e_expect "notes of a clean profile" "$(($(tr -cd '\r' <all_rows.pro | wc -c)))" \
  "$(grep -c '^all_rows.pro:[0-9]*: note: ' <<<"$out")"

# Without a name MENU.PRO is checked, as the shell reads it; a missing program is a warning.
cp "$E2E_SOURCE/examples/MENU.PRO" MENU.PRO
out=$("$shell" --check </dev/null)
e2e_expect "status of MENU.PRO" 1 "$?"
e2e_expect "missing program in MENU.PRO" \
  'MENU.PRO:36: warning: program "/usr/local/bin/no-such-program": no such file; F8 on page 1 reports Dos error #2' \
  "$(grep '^MENU.PRO:36: warning' <<<"$out")"

# What cannot be opened or read: status 2 and what the shell would do.
mkdir folder
for c in "no-such.pro:No such file or directory:2" "folder:Is a directory:21"; do
  IFS=: read -r name why number <<<"$c"
  out=$("$shell" --check "$name" </dev/null)
  e2e_expect "status for $name" 2 "$?"
  e2e_expect "finding for $name" \
    "$name: error: cannot be opened ($why): the shell shows \"Error opening menu profile $name\" and ends with status $number" \
    "$out"
done
out=$("$shell" --check /proc/self/mem </dev/null)
e2e_expect "status of a failed read" 2 "$?"
e2e_expect "finding of a failed read" \
  '/proc/self/mem:1: error: reading fails: the shell writes "Runtime error 005 at 0002:0001." and ends with status 5' \
  "$out"

# One profile at most.
"$shell" --check a.pro b.pro >out.txt 2>err.txt
e2e_expect "status of two profiles" 2 "$?"
e2e_expect "output of two profiles" "" "$(cat out.txt)"
e2e_expect "message of two profiles" "menu_shell: --check takes one profile at most" "$(head -n 1 err.txt)"

e2e_finish
