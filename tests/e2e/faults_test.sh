#!/usr/bin/env bash
# The faults a terminal program meets, run in a real terminal: signals while a program runs, a
# stop from outside, resizes, terminals without a usable terminfo entry, a locale that is not
# UTF-8, programs that misbehave, and no terminal at all. After each, the terminal's modes must
# be the ones found at the start.
#
# SIGTERM or SIGHUP while an entry's program runs: the shell passes the signal on to the program,
# waits for it (a program still there three seconds later is killed), then gives the terminal
# back and ends with 128 + the signal number. No program is left holding the terminal.
source "$(dirname "$0")/lib.sh" "$1"
shell="$E2E_BUILD/menu_shell"
demo="$E2E_BUILD/param_demo"
work="$E2E_WORK"

e2e_script raw_sleeper.sh "stty raw -echo
echo \$\$ >\"$work/child.pid\"
echo child-raw
exec sleep 30"
e2e_script stubborn.sh "trap '' TERM HUP
stty raw -echo
echo \$\$ >\"$work/child.pid\"
echo child-stubborn
exec sleep 30"
e2e_script reader.sh "old=\$(stty -g)
stty raw -echo
echo reading
dd bs=1 count=9 of=\"$work/keys.log\" 2>/dev/null
stty \"\$old\""
e2e_script marker.sh "echo ran >>\"$work/marker.log\""
e2e_script napper.sh "echo napping
exec sleep 1"
e2e_script killed.sh "stty raw -echo
printf 'killed-child'
kill -9 \$\$"
e2e_script forker.sh "sleep 20 &
echo \$! >\"$work/background.pid\"
echo forked"
e2e_script waiter.sh "echo waiting
read -r line"
# A job-control shell puts itself in a process group of its own and makes that the terminal's
# foreground; killed, it cannot hand the terminal back.
e2e_script job_shell.sh "echo \$\$ >\"$work/child.pid\"
echo job-shell
exec bash --norc --noprofile -i"

{
  printf 'MENU Faults\r\n'
  e2e_entry "Raw sleeper" "./raw_sleeper.sh" ""
  e2e_entry "Marker" "./marker.sh" ""
  e2e_entry "Stubborn" "./stubborn.sh" ""
  e2e_entry "Reader" "./reader.sh" ""
  e2e_entry "Napper" "./napper.sh" ""
  e2e_entry "Killed" "./killed.sh" ""
  e2e_entry "Forker" "./forker.sh" ""
  e2e_entry "Waiter" "./waiter.sh" ""
  e2e_entry "Job shell" "./job_shell.sh" ""
  for i in $(seq 10 12); do e2e_entry "Entry $i" "/bin/true" ""; done
} >"$work/faults.pro"

runs_of_marker() { cat "$work/marker.log" 2>/dev/null | wc -l; }

# The captured pane as plain text, one element per row (index 1 is the top row).
screen_rows() {
  shown=()
  mapfile -t -O 1 shown < <(sed 's/\x1b\[[0-9;]*m//g' "$work/screen.txt")
}
# The menu's rows 2 to 25 at 80x25 (row 1 holds the clock), to compare later frames with.
reference=()
take_reference() {
  screen_rows
  reference=()
  local row
  for row in $(seq 2 25); do reference[row]=${shown[row]:0:80}; done
}
# check_menu WHAT COLUMNS ROWS: the part of the menu that fits is whole, everything else blank.
check_menu() {
  local what=$1 columns=$2 rows=$3 row width=$(($2 < 80 ? $2 : 80)) rest want got
  screen_rows
  # The clock is written at the next second after a repaint: the corner only.
  e2e_expect "$what: frame corner" "╔═════════" "${shown[1]:4:10}"
  e2e_expect "$what: rows shown" "$rows" "${#shown[@]}"
  for row in $(seq 1 "$rows"); do
    if [ "$row" -ge 2 ] && [ "$row" -le 25 ]; then
      # Trailing blanks aside: a terminal that scrolls at its last cell never has it written.
      want=${reference[row]:0:width}
      got=${shown[row]:0:width}
      e2e_expect "$what: row $row" "${want%"${want##*[! ]}"}" "${got%"${got##*[! ]}"}"
    fi
    rest=${shown[row]:80}
    [ "$row" -gt 25 ] && rest=${shown[row]}
    e2e_expect "$what: blank beyond the menu, row $row" "" "${rest// /}"
  done
}
resize() {
  e2e_tmux resize-window -t 0 -x "$1" -y "$2"
  local tries=100
  while [ "$(e2e_tmux display-message -t 0 -p '#{pane_width} #{pane_height}')" != "$1 $2" ] &&
    [ "$tries" -gt 0 ]; do
    sleep 0.05
    tries=$((tries - 1))
  done
}
# Waits until the screen's row ROW starts with TEXT (the frame is whole once it does).
wait_row() {
  local tries=100
  while [ "$tries" -gt 0 ]; do
    e2e_capture
    screen_rows
    [ "${shown[$1]:0:${#2}}" == "$2" ] && return 0
    sleep 0.05
    tries=$((tries - 1))
  done
  return 1
}

# SIGTERM and SIGHUP while a program that took raw mode runs: it is ended with the same signal,
# the shell follows at once, and the terminal is given back with the program's output standing.
for signal in TERM HUP; do
  rm -f "$work/child.pid"
  e2e_start 80 25 "$shell" faults.pro
  e2e_menu_shown || e2e_fail "no menu before SIG$signal"
  e2e_keys F1
  e2e_wait_for "child-raw" || e2e_fail "the raw program did not start"
  child=$(cat "$work/child.pid")
  started=$(date +%s%N)
  kill -"$signal" "$(e2e_program_pid)"
  e2e_expect "status after SIG$signal while a program runs" \
    $((128 + $(kill -l "$signal"))) "$(e2e_wait_exit)"
  e2e_expect "ended within the grace time" yes \
    "$([ $(($(date +%s%N) - started)) -lt 2500000000 ] && echo yes || echo no)"
  e2e_expect "program after SIG$signal" gone "$(e2e_alive "$child")"
  e2e_modes_kept "SIG$signal while a program runs"
  e2e_capture
  e2e_expect "the program's output stays after SIG$signal" 1 "$(grep -c child-raw "$work/screen.txt")"
  e2e_expect "cursor shown after SIG$signal" 1 "$(e2e_cursor_shown)"
done

# A program that ignores SIGTERM is killed after the grace time; the shell still ends.
rm -f "$work/child.pid"
e2e_start 80 25 "$shell" faults.pro
e2e_menu_shown || e2e_fail "no menu before the stubborn program"
e2e_keys F3
e2e_wait_for "child-stubborn" || e2e_fail "the stubborn program did not start"
child=$(cat "$work/child.pid")
kill -TERM "$(e2e_program_pid)"
sleep 1
e2e_expect "the shell waits while the program ignores SIGTERM" "still running" "$(e2e_wait_exit 1)"
e2e_expect "status after the grace time" 143 "$(e2e_wait_exit 100)"
e2e_expect "stubborn program after the grace time" gone "$(e2e_alive "$child")"
e2e_modes_kept "SIGTERM to a program that ignores it"

# The same for a job-control shell, which ignores SIGTERM and holds the terminal's foreground:
# killed after the grace time, the terminal taken back from it.
rm -f "$work/child.pid"
e2e_start 80 25 "$shell" faults.pro
e2e_menu_shown || e2e_fail "no menu before the job shell"
e2e_keys F9
e2e_wait_for "job-shell" || e2e_fail "the job shell did not start"
child=$(cat "$work/child.pid")
kill -TERM "$(e2e_program_pid)"
e2e_expect "status after SIGTERM with a job shell" 143 "$(e2e_wait_exit 100)"
e2e_expect "job shell after the grace time" gone "$(e2e_alive "$child")"
e2e_modes_kept "SIGTERM to the shell while a job shell runs"

# The terminal hangs up while a program runs: nothing is left behind.
rm -f "$work/child.pid"
e2e_start 80 25 "$shell" faults.pro
e2e_menu_shown || e2e_fail "no menu before the hang-up"
e2e_keys F1
e2e_wait_for "child-raw" || e2e_fail "the raw program did not start before the hang-up"
child=$(cat "$work/child.pid")
shell_pid=$(e2e_program_pid)
e2e_tmux kill-server
for _ in $(seq 1 60); do
  [ "$(e2e_alive "$shell_pid")$(e2e_alive "$child")" == gonegone ] && break
  sleep 0.05
done
e2e_expect "shell after the hang-up" gone "$(e2e_alive "$shell_pid")"
e2e_expect "program after the hang-up" gone "$(e2e_alive "$child")"

# Stopped from outside under an interactive job-control shell, which can continue it: stopped,
# the shell is in the state the terminal had before it; "fg" continues it, and it takes the
# terminal back, redraws over whatever was written meanwhile, and reads keys.
e2e_start 80 25 env PS1='prompt$ ' HISTFILE=/dev/null bash --norc --noprofile -i
e2e_wait_for 'prompt$' || e2e_fail "no prompt from the job-control shell"
e2e_keys -l "stty -g >stty.found; $shell faults.pro"
e2e_keys Enter
e2e_menu_shown || e2e_fail "no menu before SIGTSTP"
take_reference
pid=$(pgrep -P "$(e2e_program_pid)" -x menu_shell)
kill -TSTP "$pid"
for _ in $(seq 1 40); do
  [ "$(ps -o stat= -p "$pid" | cut -c1)" == T ] && break
  sleep 0.05
done
e2e_expect "stopped by SIGTSTP" T "$(ps -o stat= -p "$pid" | cut -c1)"
e2e_expect "cursor shown while stopped" 1 "$(e2e_cursor_shown)"
e2e_wait_for "Stopped" || e2e_fail "the job-control shell did not see the stop"
printf '\033[m\033[2J\033[Hwritten while stopped' >"$(e2e_pane_tty)"
e2e_wait_for "written while stopped" || e2e_fail "the pane was not written"
e2e_keys -l "fg"
e2e_keys Enter
wait_row 2 "${reference[2]}" || e2e_fail "no redraw after fg"
check_menu "after fg" 80 25
e2e_expect "no trace of what was written while stopped" 0 \
  "$(grep -c 'written while stopped' "$work/screen.txt")"
e2e_keys PageDown
e2e_wait_for "F1  Entry 11" || e2e_fail "PGDN not handled after fg"
e2e_keys M-x
e2e_wait_for 'prompt$' || e2e_fail "no prompt after ALT-X"
e2e_keys -l 'stty -g >stty.left; exit'
e2e_keys Enter
e2e_expect "the job-control shell's end" 0 "$(e2e_wait_exit)"
e2e_expect "modes after a stop and fg" "$(cat "$work/stty.found")" "$(cat "$work/stty.left")"

# Resizes while the menu is shown: what fits is drawn, the rest of a larger pane is blank.
e2e_start 80 25 "$shell" faults.pro
e2e_menu_shown || e2e_fail "no menu before the resizes"
take_reference
for size in "100 30" "60 20" "80 25"; do
  read -r columns rows <<<"$size"
  resize "$columns" "$rows"
  wait_row 2 "${reference[2]:0:$((columns < 80 ? columns : 80))}" ||
    e2e_fail "no redraw at ${columns}x$rows"
  sleep 0.1
  e2e_capture
  check_menu "menu at ${columns}x$rows" "$columns" "$rows"
done
# Down to a single cell and back: nothing to draw, nothing breaks.
pid=$(e2e_program_pid)
resize 1 1
sleep 0.3
e2e_expect "shell at 1x1" alive "$(e2e_alive "$pid")"
resize 80 25
wait_row 6 "${reference[6]}" || e2e_fail "no redraw after 1x1"
sleep 0.1
e2e_capture
check_menu "menu after 1x1" 80 25
# ... and while a program runs; the menu comes back whole at the size the pane has then.
e2e_keys F8
e2e_wait_for "waiting" || e2e_fail "the waiting program did not start"
resize 100 30
resize 60 20
e2e_keys Enter
wait_row 2 "${reference[2]:0:60}" || e2e_fail "no menu at 60x20 after the program"
sleep 0.1
e2e_capture
check_menu "menu at 60x20 after a program" 60 20
resize 80 25
wait_row 6 "${reference[6]}" || e2e_fail "no redraw at 80x25 after the program"
sleep 0.1
e2e_capture
check_menu "menu back at 80x25" 80 25
e2e_keys M-x
e2e_expect "ALT-X status after the resizes" 0 "$(e2e_wait_exit)"
e2e_modes_kept "the resizes"

# TERM unset, unknown or naming terminals with few capabilities: ANSI output still draws the
# menu (with 8 colours a bright colour is bold; an entry without colours gets bold where it has it), the
# keys still work, the modes come back.
rm -f "$work/marker.log"
for term in UNSET dumb vt100 linux no-such-terminal-anywhere; do
  if [ "$term" == UNSET ]; then export E2E_UNSET_TERM=1; else export E2E_TERM=$term; fi
  e2e_start 80 25 "$shell" faults.pro
  unset E2E_TERM E2E_UNSET_TERM
  e2e_menu_shown || e2e_fail "no menu with TERM=$term"
  check_menu "TERM=$term" 80 25
  case $term in
    dumb) fg1=d fg6=d fg4=d bg=d bold=0 ;;
    vt100) fg1=d fg6=d fg4=d bg=d bold=1 ;;
    *) fg1=4 fg6=6 fg4=1 bg=0 bold=1 ;;
  esac
  e2e_expect_style 1 5 "fg=$fg1 bg=$bg bold=$bold blink=0"
  e2e_expect_style 6 16 "fg=$fg6 bg=$bg bold=$bold blink=0"
  e2e_expect "background at 10 40 with TERM=$term" "bg=$bg" \
    "$(e2e_screen style 10 40 | grep -o 'bg=[^ ]*')"
  e2e_expect_style 6 20 "fg=$fg4 bg=$bg bold=$bold blink=0"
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

# A locale that cannot encode the glyphs: ASCII stand-ins, and not one byte outside ASCII.
{
  printf 'MENU Caf\x82\r\n'
  e2e_entry $'\x01\x1b\xb0\xdb\xe1' "/bin/true" ""
} >"$work/ascii.pro"
e2e_start 80 25 env LANG=C LC_ALL=C "$shell" ascii.pro
e2e_menu_shown || e2e_fail "no menu in the C locale"
e2e_expect_text 1 5 "+=========Time:"
e2e_expect_text 2 5 "| +===="
e2e_expect_text 3 39 " Cafe "
e2e_expect_text 18 7 "+====ALT-X : Exits=======PGUP : Prev Menu=========PGDN : Next Menu===+"
e2e_expect_text 19 5 "+====="
e2e_expect_text 19 78 "+"
e2e_expect "bytes outside ASCII in the C locale" 0 "$(LC_ALL=C grep -c '[^[:print:][:cntrl:]]' "$work/screen.txt")"
e2e_expect_text 6 16 "F1  @<.#B "  # a stand-in for each byte of the name
e2e_keys M-x
e2e_expect "ALT-X status in the C locale" 0 "$(e2e_wait_exit)"
e2e_modes_kept "the C locale"

# Programs that misbehave: each time the menu comes back whole and the keys work.
rm -f "$work/marker.log"
e2e_start 80 25 "$shell" faults.pro
e2e_menu_shown || e2e_fail "no menu before the programs"
take_reference

# One that reads every key typed while it runs: none of them reaches the shell.
e2e_keys F4
e2e_wait_for "reading" || e2e_fail "the reader did not start"
e2e_keys a b F2 PageDown
wait_row 6 "${reference[6]}" || e2e_fail "menu not back after the reader"
e2e_expect "the keys the reader took" 'ab033OQ033[6~' "$(od -An -c "$work/keys.log" | tr -d ' \n')"
sleep 0.3
e2e_expect "no key of the reader's reached the shell" 0 "$(runs_of_marker)"
e2e_capture
check_menu "after the reader" 80 25

# One that never reads: the key typed while it runs is the shell's next key.
e2e_keys F5
e2e_wait_for "napping" || e2e_fail "the napper did not start"
e2e_keys F2
for _ in $(seq 1 60); do
  [ "$(runs_of_marker)" -gt 0 ] && break
  sleep 0.05
done
e2e_expect "the key typed ahead started entry 2" 1 "$(runs_of_marker)"
wait_row 6 "${reference[6]}" || e2e_fail "menu not back after the napper"
sleep 0.2
e2e_capture
check_menu "after the napper" 80 25

# One killed by SIGKILL with the terminal raw: no report, the menu back, keys work.
e2e_keys F6
sleep 0.5
wait_row 6 "${reference[6]}" || e2e_fail "menu not back after the killed program"
sleep 0.2
e2e_capture
check_menu "after the killed program" 80 25
e2e_expect "no trace of the killed program" 0 "$(grep -c 'killed-child' "$work/screen.txt")"

# A job-control shell killed by SIGKILL, the terminal's foreground still its own: the shell
# takes the terminal back, and keys work.
e2e_keys F9
e2e_wait_for "job-shell" || e2e_fail "the job shell did not start"
sleep 0.3
kill -KILL "$(cat "$work/child.pid")"
wait_row 6 "${reference[6]}" || e2e_fail "menu not back after the job shell"
sleep 0.2
e2e_capture
check_menu "after the job shell" 80 25
e2e_keys PageDown
e2e_wait_for "F1  Entry 11" || e2e_fail "PGDN not handled after the job shell"
e2e_keys PageUp
e2e_wait_for "F1  Raw sleeper" || e2e_fail "PGUP not handled after the job shell"

# One that leaves a background process holding the terminal open: the shell goes on at once.
e2e_keys F7
e2e_wait_for "forked" || true
wait_row 6 "${reference[6]}" || e2e_fail "menu not back after the forker"
background=$(cat "$work/background.pid" 2>/dev/null)
e2e_expect "the background process holds the terminal" alive "$(e2e_alive "$background")"
sleep 0.2
e2e_capture
check_menu "after the forker" 80 25
e2e_keys PageDown
e2e_wait_for "F1  Entry 11" || e2e_fail "PGDN not handled after the programs"
e2e_keys M-x
e2e_expect "ALT-X status after the programs" 0 "$(e2e_wait_exit)"
e2e_modes_kept "the misbehaving programs"
kill "$background" 2>/dev/null

# No terminal: standard input or output a pipe or /dev/null. Both programs say which on
# standard error, end with status 1 and write nothing to standard output.
for program in "$shell" "$demo"; do
  name=$(basename "$program")
  for case in "input /dev/null" "input pipe" "output /dev/null" "output pipe" "output file"; do
    read -r stream kind <<<"$case"
    rm -f "$work/out" "$work/err"
    e2e_start 80 25 bash -c '
      program=$1 stream=$2 kind=$3 out=$4/out err=$4/err
      case "$stream $kind" in
        "input /dev/null") "$program" faults.pro </dev/null >"$out" 2>"$err" ;;
        "input pipe") echo x | "$program" faults.pro >"$out" 2>"$err" ;;
        "output /dev/null") : >"$out"; "$program" faults.pro >/dev/null 2>"$err" ;;
        "output pipe") "$program" faults.pro 2>"$err" | cat >"$out"; exit "${PIPESTATUS[0]}" ;;
        "output file") "$program" faults.pro >"$out" 2>"$err" ;;
      esac' -- "$program" "$stream" "$kind" "$work"
    e2e_expect "$name status, $stream $kind" 1 "$(e2e_wait_exit)"
    e2e_expect "$name message, $stream $kind" "$name: standard $stream is not a terminal" \
      "$(cat "$work/err")"
    e2e_expect "$name output, $stream $kind" 0 "$(wc -c <"$work/out")"
    e2e_modes_kept "$name with $stream $kind"
  done
  # Input from a pipe, output to the terminal: the terminal is not touched at all.
  e2e_start 80 25 bash -c 'echo x | "$1" faults.pro 2>"$2/err"' -- "$program" "$work"
  e2e_expect "$name status, input pipe to the terminal" 1 "$(e2e_wait_exit)"
  e2e_capture
  e2e_expect "$name leaves the terminal blank" "" "$(sed 's/\x1b\[[0-9;]*m//g' "$work/screen.txt" | tr -d ' \n')"
  e2e_expect "$name leaves the cursor at the top" "1 1" "$(e2e_cursor)"
  e2e_modes_kept "$name with input from a pipe"
done

e2e_finish
