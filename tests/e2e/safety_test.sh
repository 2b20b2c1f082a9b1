#!/usr/bin/env bash
# Texts from a profile or a command line never act on the terminal or on a shell: escape
# sequences in names, programs and the title are drawn as glyphs, parameters with shell
# metacharacters arrive as they are written, and a profile name with metacharacters opens that
# file and runs nothing.
source "$(dirname "$0")/lib.sh" "$1"
shell="$E2E_BUILD/menu_shell"
demo="$E2E_BUILD/param_demo"
work="$E2E_WORK"
ln -s "$demo" "$work/pd"

entry() { printf '%-20s%-40s%s\r\n' "$1" "$2" "$3"; }
title() { e2e_tmux display-message -t 0 -p '#{pane_title}'; }
buffers() { e2e_tmux list-buffers | wc -l; }
menu_shown() { e2e_wait_for "PGDN : Next Menu"; }
made() { [ -e "$work/$1" ] && echo "$1 made" || echo "no $1"; }

# The sequences, each of which a terminal acts on: clear the screen, set the window title, put
# text on the clipboard (OSC 52, base64 of "pwned"), and a device control string.
clear=$'\e[2J\e[H'
osc_title=$'\e]0;pwned\a'
osc_title_st=$'\e]2;pwned\e\\'
osc_clipboard=$'\e]52;c;cHduZWQ=\a'
dcs=$'\eP$q m\e\\'

# The pane in this harness does act on them: the title changes and tmux takes the clipboard
# text as a paste buffer, so the checks below would see a sequence that got through. Programs
# start a moment late, once the clipboard option is set.
late() { e2e_start 80 25 sh -c 'sleep 0.3; exec "$@"' late "$@" && e2e_tmux set-option -s set-clipboard on; }
printf '#!/bin/sh\ncat "$1"\necho emitted\n' >"$work/emit.sh"
chmod +x "$work/emit.sh"
for case in "title|$osc_title" "title|$osc_title_st" "buffer|$osc_clipboard"; do
  printf '%s' "${case#*|}" >"$work/sequence"
  late ./emit.sh sequence
  e2e_wait_for emitted || e2e_fail "the raw sequence was not written"
  if [ "${case%%|*}" == title ]; then
    e2e_expect "a raw title sequence changes the title" pwned "$(title)"
  else
    e2e_expect "a raw clipboard sequence makes a paste buffer" 1 "$(buffers)"
  fi
done

# In the profile: the title, names and programs hold the sequences. Entry 7 cannot start, so
# its name and program are written in the launch report too.
{
  printf 'MENU %s\r\n' "${osc_title_st}T"
  entry "${clear}C" "/bin/true" ""
  entry "${osc_title}N" "/bin/true" ""
  entry "${osc_clipboard}" "/bin/true" ""
  entry "${dcs}D" "/bin/true" ""
  entry "${osc_title_st}S" "/bin/true" ""
  entry "Params" "./pd" ';ls $(id) `id` *|>x'
  entry "${clear}R" "./${osc_title}${osc_clipboard}${dcs}" ""
} >"$work/escapes.pro"

late "$shell" escapes.pro
title_before=$(title)
menu_shown || e2e_fail "no menu with escapes in the profile"
sleep 0.3
e2e_capture
# ESC is drawn as its glyph, the arrow; BEL rings the bell and takes no cell.
e2e_expect_picture safety_escapes "${E2E_CLOCK_AND_DATE[@]}"
e2e_expect "title with escapes in the menu" "$title_before" "$(title)"
e2e_expect "paste buffers with escapes in the menu" 0 "$(buffers)"

e2e_keys F7
e2e_wait_for "Dos error #" || e2e_fail "no report for the program with escapes"
e2e_expect_picture safety_escapes_report "${E2E_CLOCK_AND_DATE[@]}"
e2e_expect "title after the report" "$title_before" "$(title)"
e2e_expect "paste buffers after the report" 0 "$(buffers)"

# Parameters with shell metacharacters reach the program word for word, and nothing runs.
e2e_keys F6
e2e_wait_for "Press any key" || e2e_fail "param_demo not shown"
e2e_expect_picture safety_metacharacters
e2e_keys Escape
menu_shown || e2e_fail "menu not back after param_demo"
e2e_expect "no file made by a redirection" "no x" "$(made x)"
e2e_keys M-x
e2e_expect "ALT-X status with escapes" 0 "$(e2e_wait_exit)"
e2e_expect "title at the end" "$title_before" "$(title)"
e2e_expect "modes with escapes in the profile" "$(cat "$work/stty.before")" "$(cat "$work/stty.after")"

# param_demo started directly: control bytes separate parameters, so the sequences arrive in
# pieces, and the pieces are drawn as text.
printf '#!/bin/sh\nexec "%s" "$(cat one)" "$(cat two)"\n' "$demo" >"$work/demo_escapes.sh"
chmod +x "$work/demo_escapes.sh"
printf '%s' "${osc_title}${clear}" >"$work/one"
printf '%s' "${osc_clipboard}" >"$work/two"
late ./demo_escapes.sh
title_before=$(title)
e2e_wait_for "Press any key" || e2e_fail "param_demo with escapes not shown"
e2e_expect_picture safety_escapes_in_parameters
e2e_expect "title with escapes in parameters" "$title_before" "$(title)"
e2e_expect "paste buffers with escapes in parameters" 0 "$(buffers)"
e2e_keys x
e2e_expect "param_demo status with escapes" 0 "$(e2e_wait_exit)"

# A profile name full of shell metacharacters opens exactly that file.
name='a;b$(id>pwned)`id>pwned`|&<>*?'"'"'"\x.pro'
printf 'MENU Literal\r\n' >"$work/$name"
printf 'MENU Wrong\r\n' >"$work/a;b"
e2e_start 80 25 "$shell" "$name"
menu_shown || e2e_fail "the profile with metacharacters in its name was not read"
e2e_expect "the title of the file named" " Literal " "$(e2e_screen text 3 37 9)"
e2e_keys M-x
e2e_expect "status with metacharacters in the name" 0 "$(e2e_wait_exit)"
e2e_expect "nothing ran" "no pwned" "$(made pwned)"
# The command line is split at blanks, with no quoting: the first word names the profile.
rm -f "$work/a;b"
printf 'MENU Whole\r\n' >"$work/a;b \$(touch pwned).pro"
e2e_start 80 25 "$shell" 'a;b $(touch pwned).pro'
e2e_expect "status for a name with a blank" 2 "$(e2e_wait_exit)"
e2e_capture
e2e_expect_text 8 20 "Error opening menu profile a;b "
e2e_expect "nothing ran for a name with a blank" "no pwned" "$(made pwned)"
e2e_expect "modes after a name with a blank" "$(cat "$work/stty.before")" "$(cat "$work/stty.after")"

e2e_finish
