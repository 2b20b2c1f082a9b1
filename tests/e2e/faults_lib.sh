# Shared by the fault tests: the scripts that stand in for programs that misbehave, a profile
# that starts them, and waits for the pane. Each fault test sources this after lib.sh.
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
# The menu's rows 2 to 25 at 80x25 (row 1 holds the clock), to know when a frame is whole again.
reference=()
take_reference() {
  screen_rows
  reference=()
  local row
  for row in $(seq 2 25); do reference[row]=${shown[row]:0:80}; done
}
# check_menu WHAT PICTURE: the screen is the golden picture of the faults profile's menu.
check_menu() {
  e2e_expect_picture "$2" "${E2E_CLOCK_AND_DATE[@]}" || echo "  (the screen $1)"
}
resize() {
  e2e_tmux resize-window -t 0 -x "$1" -y "$2"
  local tries=300
  while [ "$(e2e_tmux display-message -t 0 -p '#{pane_width} #{pane_height}')" != "$1 $2" ] &&
    [ "$tries" -gt 0 ]; do
    sleep 0.05
    tries=$((tries - 1))
  done
}
# Waits until the screen's row ROW starts with TEXT (the frame is whole once it does).
wait_row() {
  local tries=300
  while [ "$tries" -gt 0 ]; do
    e2e_capture
    screen_rows
    [ "${shown[$1]:0:${#2}}" == "$2" ] && return 0
    sleep 0.05
    tries=$((tries - 1))
  done
  return 1
}

