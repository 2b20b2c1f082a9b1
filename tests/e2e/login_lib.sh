# Shared by the login-shell tests: the scripts its entries run, the profile that starts them and
# waits for processes. Each login-shell test sources this after lib.sh.
shell="$E2E_BUILD/menu_shell"
work="$E2E_WORK"

e2e_script stopper.sh "echo stopping
kill -STOP \$\$
echo continued >>\"$work/stopper.log\""
e2e_script raw_sleeper.sh "stty raw -echo
echo \$\$ >\"$work/child.pid\"
echo child-raw
exec sleep 30"
e2e_script job.sh "echo \$\$ >\"$work/job.pid\"
echo job-running
sleep 100
echo after-sleep"
e2e_script trapper.sh "trap 'echo INT >>\"$work/trap.log\"; exit 0' INT
echo trapping
while :; do sleep 0.1; done"
e2e_script sleeper.sh "echo sleeping
exec sleep 1"
e2e_script modes.sh "stty -g >\"$work/program.modes\""
{
  printf 'MENU Login\r\n'
  e2e_entry "True" "/bin/true" ""
  e2e_entry "Stopper" "./stopper.sh" ""
  e2e_entry "Raw sleeper" "./raw_sleeper.sh" ""
  e2e_entry "Job" "./job.sh" ""
  e2e_entry "Trapper" "./trapper.sh" ""
  e2e_entry "Sleeper" "./sleeper.sh" ""
  e2e_entry "Bash" "/bin/bash" "--norc --noprofile -i"
  e2e_entry "Modes" "./modes.sh" ""
} >"$work/login.pro"

ms() { echo $(($(date +%s%N) / 1000000)); }
state_of() { ps -o stat= -p "$1" 2>/dev/null | cut -c1; }
# Waits until the process is gone (up to TRIES twentieths of a second).
wait_gone() {
  local tries=${2:-60}
  while [ "$(e2e_alive "$1")" == alive ] && [ "$tries" -gt 0 ]; do
    sleep 0.05
    tries=$((tries - 1))
  done
}
menu_back() { e2e_wait_for "F1  True" && e2e_wait_for "PGDN : Next Menu"; }

# storm KEY: Ctrl-\ or Ctrl-Z typed at every moment of hand-overs (F1 typed over and over while
# KEY is typed as fast as it goes): it neither ends nor stops the shell, a program is never
# stopped before it runs, and the terminal is not left raw.
storm() {
  local key=$1 pid storm
  e2e_start 80 25 "$shell" login.pro
  e2e_menu_shown || e2e_fail "no menu before the $key storm"
  pid=$(e2e_program_pid)
  (for _ in $(seq 1 400); do e2e_keys "$key" "$key" "$key"; done) &
  storm=$!
  for _ in $(seq 1 400); do e2e_keys F1; done
  wait "$storm"
  sleep 1
  e2e_expect "shell after the $key storm" alive "$(e2e_alive "$pid")"
  e2e_expect "shell not stopped by the $key storm" S "$(state_of "$pid")"
  e2e_keys M-x
  e2e_expect "status after the $key storm" 0 "$(e2e_wait_exit)"
  e2e_modes_kept "the $key storm"
}
