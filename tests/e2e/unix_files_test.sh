#!/usr/bin/env bash
# Profiles written on Unix: what menu_shell --check finds in each kind of file, what
# --import makes of it, that a second --import changes nothing, and that a huge profile gets a
# summary instead of millions of notes.
source "$(dirname "$0")/lib.sh" "$1"
shell="$E2E_BUILD/menu_shell"
cd "$E2E_WORK" || exit 1

# Programs that exist but cannot start: a text file without #!, a script whose interpreter is
# missing, and one that runs.
printf 'echo hello\n' >no-hash-bang && chmod +x no-hash-bang
printf '#!/no/such/interpreter\n' >lost-interpreter && chmod +x lost-interpreter
printf '#!/bin/sh\nexit 0\n' >good-script && chmod +x good-script

# FILE|printf text of the file|a finding --check must give (FILE:LINE: ... prefix)
cases=(
  'lf.txt|* menu\nMENU Test\nEditor              /bin/sh\n|lf.txt:1: warning: line feed without a carriage return (the first of 3 in the file)'
  'late-lf.txt|* menu\r\nMENU Test\r\nA                   /bin/sh\nB                   /bin/sh\r\n|late-lf.txt:3: warning: line feed without a carriage return'
  'bom.txt|\xef\xbb\xbfSET BACK COLOR 1\r\nMENU Test\r\n|bom.txt:1: warning: UTF-8 byte-order mark at the start of the file: the shell reads its three bytes as "∩╗┐"'
  'utf8.txt|MENU Test\r\nCafé                /bin/sh\r\n|utf8.txt:2: warning: the name "Caf├⌐" reads as "Café" in UTF-8'
  'title.txt|MENU Grüße\r\n|title.txt:1: warning: the line "MENU Gr├╝├ƒe" reads as "MENU Grüße" in UTF-8'
  'dollar.txt|MENU Test\r\nHome                /bin/ls                                 $HOME\r\n|dollar.txt:2: warning: parameter "$HOME" is handed over as it stands'
  'braces.txt|MENU Test\r\nHome                /bin/ls                                 ${HOME}/x\r\n|braces.txt:2: warning: parameter "${HOME}/x" is handed over as it stands'
  'tilde.txt|MENU Test\r\nHome                /bin/ls                                 ~/notes\r\n|tilde.txt:2: warning: parameter "~/notes" is handed over as it stands'
  'dos.txt|MENU Test\r\nEdit                C:\\EDIT.EXE\r\n|dos.txt:2: warning: program "C:\EDIT.EXE" is a DOS path'
  'nul.txt|MENU Test\r\nNul                 /bin/sh\x00x\r\n|nul.txt:2: warning: NUL byte in the program (its character 8): the path the shell starts ends there'
  'nul-name.txt|MENU Test\r\nA\x00b                 /bin/sh\r\n|nul-name.txt:2: warning: NUL byte in the name (its character 2): it shows as a blank'
  'noexec.txt|MENU Test\r\nText                ./no-hash-bang\r\n|noexec.txt:2: warning: program "./no-hash-bang": neither a program nor a script with a #! line; F1 on page 1 reports Dos error #11'
  'interp.txt|MENU Test\r\nScript              ./lost-interpreter\r\n|interp.txt:2: warning: program "./lost-interpreter": its #! line names "/no/such/interpreter", no such file; F1 on page 1 reports Dos error #2'
)
for case in "${cases[@]}"; do
  IFS='|' read -r file text finding <<<"$case"
  # shellcheck disable=SC2059
  printf "$text" >"$file"
  out=$("$shell" --check "$file" </dev/null 2>&1)
  e2e_expect "status of --check $file" 1 "$?"
  grep -qF -- "$finding" <<<"$out" || e2e_fail "--check $file lacks [$finding]: got [$out]"
done

# Clean files stay clean: a script that starts, CR LF line ends, code page 437 text.
printf 'MENU Test\r\nScript              ./good-script\r\nCaf\x82                /bin/sh\r\n' >clean.pro
out=$("$shell" --check clean.pro </dev/null)
e2e_expect "status of a clean profile" 0 "$?"
e2e_expect "warnings of a clean profile" "" "$(grep -v ': note: ' <<<"$out")"

# --import: a menu written in an editor, with UTF-8, LF line ends, a byte-order mark and
# tab-separated entries, becomes the profile the shell reads.
printf '\xef\xbb\xbf* Written in an editor\nSET\tBACK COLOR 1\nMENU Café\nShell\t/bin/sh\nÉdition\t\t/bin/ls\t-l /tmp\n\nFixed               /bin/true                               a b\n' >menu.txt
"$shell" --import menu.txt >MENU.PRO 2>import.err
e2e_expect "status of --import" 0 "$?"
e2e_expect "findings of --import" "" "$(cat import.err)"
printf '* Written in an editor\r\nSET BACK COLOR 1\r\nMENU Caf\x82\r\nShell               /bin/sh\r\n\x90dition             /bin/ls                                 -l /tmp\r\n\r\nFixed               /bin/true                               a b\r\n' >expected.pro
e2e_expect "imported profile" "" "$(cmp MENU.PRO expected.pro 2>&1)"
out=$("$shell" --check MENU.PRO </dev/null)
e2e_expect "status of --check of the import" 0 "$?"
e2e_expect "entry 2 of the import" \
  'MENU.PRO:5: note: entry 2 (F2 on page 1): name "Édition·············", program "/bin/ls·································", parameters "-l·/tmp"' \
  "$(grep '^MENU.PRO:5:' <<<"$out")"
# The round trip: importing the result gives the same bytes, also from standard input.
"$shell" --import MENU.PRO >again.pro
e2e_expect "status of the second --import" 0 "$?"
e2e_expect "second --import" "" "$(cmp MENU.PRO again.pro 2>&1)"
"$shell" --import <MENU.PRO >stdin.pro
e2e_expect "--import from standard input" "" "$(cmp MENU.PRO stdin.pro 2>&1)"

# What does not fit: a character code page 437 lacks and a name longer than 20 columns.
printf 'MENU Test\n\xe2\x82\xac price\t/bin/sh\nA name far too long for its field\t/bin/sh\n' >overflow.txt
"$shell" --import overflow.txt >overflow.pro 2>overflow.err
e2e_expect "status of --import with findings" 1 "$?"
e2e_expect "findings of --import" \
  'overflow.txt:2: warning: character U+20AC "€" is not in code page 437: written as ?
overflow.txt:3: warning: the name is 33 characters long, 13 more than its 20 columns: cut to "A name far too long "' \
  "$(cat overflow.err)"
e2e_expect "written despite the findings" "MENU Test" "$(head -n 1 overflow.pro | tr -d '\r')"
# What --check would find in the result is told by the import too, once, in the check's words.
printf 'MENU Main Menu\nNo such\t/no/such/program\n' >checked.txt
"$shell" --import checked.txt >checked.pro 2>checked.err
e2e_expect "status of --import with the check's findings" 1 "$?"
e2e_expect "the check's findings of --import" \
  'checked.txt:1: warning: the title is one word: "Menu" and what follows it are not shown
checked.txt:2: warning: program "/no/such/program": no such directory; F1 on page 1 reports Dos error #3' \
  "$(cat checked.err)"

# The program and the parameters are handed to the system as written: a UTF-8 parameter
# reaches the program byte for byte, through --import and the menu.
printf 'MENU Touch\nTouch\t/usr/bin/touch\tcr\xc3\xa8me2.txt\n' >touch.txt
"$shell" --import touch.txt >touch.pro 2>touch.err
e2e_expect "status of --import of a UTF-8 parameter" 0 "$?"
e2e_expect "findings of --import of a UTF-8 parameter" "" "$(cat touch.err)"
e2e_start 80 25 "$shell" touch.pro
e2e_wait_for "Touch" || e2e_fail "the imported menu was not shown"
e2e_keys F1
for _ in $(seq 1 100); do
  [ -e "$E2E_WORK/cr"$'\xc3\xa8'"me2.txt" ] && break
  sleep 0.05
done
e2e_expect "the file the UTF-8 parameter names" "cr"$'\xc3\xa8'"me2.txt" \
  "$(cd "$E2E_WORK" && ls cr*me2.txt 2>&1)"
e2e_keys M-x
e2e_expect "status after the UTF-8 parameter" 0 "$(e2e_wait_exit)"

# A file that cannot be read.
"$shell" --import no-such.txt >out.txt 2>err.txt
e2e_expect "status of --import of a missing file" 2 "$?"
e2e_expect "message of a missing file" "menu_shell: no-such.txt: cannot be read: No such file or directory" "$(cat err.txt)"
e2e_expect "output of a missing file" "" "$(cat out.txt)"
mkdir folder
"$shell" --import folder >/dev/null 2>&1
e2e_expect "status of --import of a folder" 2 "$?"
# Only a regular file or a pipe is read, and no more of it than a profile could hold.
"$shell" --import /dev/zero >out.txt 2>err.txt
e2e_expect "status of --import of a device" 2 "$?"
e2e_expect "message of a device" "menu_shell: /dev/zero: not a regular file or a pipe: not imported" "$(cat err.txt)"
"$shell" --import <(cat menu.txt) >piped.pro 2>err.txt
e2e_expect "status of --import of a pipe" 0 "$?"
e2e_expect "--import of a pipe" "" "$(cmp MENU.PRO piped.pro 2>&1)"
head -c 1048577 /dev/zero >large.txt
"$shell" --import large.txt >out.txt 2>err.txt
e2e_expect "status of --import past the limit" 2 "$?"
e2e_expect "message past the limit" \
  "menu_shell: large.txt: larger than 1 MiB (1048576 bytes), which no profile needs: not imported" "$(cat err.txt)"
e2e_expect "output past the limit" "" "$(cat out.txt)"
head -c 1048577 /dev/zero | "$shell" --import >out.txt 2>err.txt
e2e_expect "status of --import from standard input past the limit" 2 "$?"
# A name that holds escapes is shown without them.
"$shell" --import $'/x/\e[31mRED\e]0;T\a\xc2\x9b' >out.txt 2>err.txt
e2e_expect "status of --import of a name with escapes" 2 "$?"
e2e_expect "message of a name with escapes" \
  "menu_shell: /x/?[31mRED?]0;T??: cannot be read: No such file or directory" "$(cat err.txt)"

# A huge profile: 2 million directive lines give a few hundred findings and a summary.
yes 'SET BACK COLOR 1' | head -n 2000000 | sed 's/$/\r/' >huge.pro
"$shell" --check huge.pro >huge.out </dev/null
e2e_expect "status of the huge profile" 1 "$?"
e2e_expect "lines written for the huge profile" 301 "$(wc -l <huge.out)"
e2e_expect "summary of the huge profile" \
  "huge.pro: note: 1999701 more findings not shown: 1999700 notes, 1 warning" "$(tail -n 1 huge.out)"

e2e_finish
