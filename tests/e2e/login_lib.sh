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

