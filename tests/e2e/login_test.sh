#!/usr/bin/env bash
# The menu as a login shell, with hostile signals, programs and terminals: a hang-up that no
# SIGHUP announces, SIGTSTP where nothing could continue the shell, programs that stop
# themselves, keyboard signals typed around a launch, end signals while the shell is busy
# reading or writing, every signal that ends a process, and end signals and keys reaching the
# whole job of an entry. After each the terminal's modes are the ones found at the start.
source "$(dirname "$0")/lib.sh" "$1"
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

# 1. The terminal hangs up and no SIGHUP comes (the shell in a session of its own, as under
# setsid or su -c): the shell ends as after SIGHUP, status 129, within 3 s, having used well
# under a second of processor time; a program that runs gets the SIGHUP first.
for running in none entry; do
  rm -f "$work/hup.status" "$work/hup.times" "$work/child.pid"
  e2e_start 80 25 setsid -w bash -c '
    sh -c "echo \$\$ >shell.pid; exec \"\$0\" login.pro" "$1"
    echo $? >hup.status.tmp; times >hup.times; mv hup.status.tmp hup.status' -- "$shell"
  e2e_menu_shown || e2e_fail "no menu before the hang-up ($running)"
  if [ "$running" == entry ]; then
    e2e_keys F3
    e2e_wait_for "child-raw" || e2e_fail "the raw program did not start before the hang-up"
  fi
  started=$(ms)
  e2e_tmux kill-server
  for _ in $(seq 1 60); do
    [ -f "$work/hup.status" ] && break
    sleep 0.05
  done
  e2e_expect "status after a hang-up without SIGHUP ($running)" 129 \
    "$(cat "$work/hup.status" 2>/dev/null || echo still running)"
  e2e_expect "ended within 3 s of the hang-up ($running)" yes \
    "$([ $(($(ms) - started)) -lt 3000 ] && echo yes || echo no)"
  # The second line of times: the processor time of the shell, user and system.
  cpu=$(sed -n 2p "$work/hup.times" | awk '{
    split($1, u, "m"); split($2, s, "m"); print int((u[1] * 60 + u[2] + s[1] * 60 + s[2]) * 1000) }')
  e2e_expect "processor time well under a second ($running)" yes \
    "$([ -n "$cpu" ] && [ "$cpu" -lt 500 ] && echo yes || echo "no: ${cpu}ms")"
  if [ "$running" == entry ]; then
    child=$(cat "$work/child.pid" 2>/dev/null)
    wait_gone "$child"
    e2e_expect "the program after the hang-up" gone "$(e2e_alive "$child")"
  fi
  kill -KILL "$(cat "$work/shell.pid" 2>/dev/null)" 2>/dev/null
done

# A started program finds the terminal's modes exactly as the shell found them.
e2e_start 80 25 "$shell" login.pro
e2e_menu_shown || e2e_fail "no menu before the modes program"
e2e_keys F8
menu_back || e2e_fail "the menu did not come back after the modes program"
e2e_expect "the modes a program finds" "$(cat "$work/stty.before")" "$(cat "$work/program.modes")"
e2e_keys M-x
e2e_expect "status after the modes program" 0 "$(e2e_wait_exit)"

# 2. SIGTSTP where nothing can continue the shell (the pane's process group is orphaned, as a
# login shell's is): no stop, the menu goes on. Ctrl-Z pasted after F1 does not stop it either.
e2e_start 80 25 "$shell" login.pro
e2e_menu_shown || e2e_fail "no menu before SIGTSTP"
pid=$(e2e_program_pid)
kill -TSTP "$pid"
sleep 0.5
e2e_expect "not stopped where nothing could continue it" S "$(state_of "$pid")"
e2e_keys PageDown
e2e_wait_for "F1  Entry 11" || e2e_wait_for "PGUP" || e2e_fail "no keys after SIGTSTP"
e2e_keys M-x
e2e_expect "status after SIGTSTP in an orphaned group" 0 "$(e2e_wait_exit)"
e2e_modes_kept "SIGTSTP in an orphaned group"

# 3. Programs that stop themselves are continued: a script doing kill -STOP $$, and bash's
# suspend; the menu comes back after each.
rm -f "$work/stopper.log"
e2e_start 80 25 "$shell" login.pro
e2e_menu_shown || e2e_fail "no menu before the stopper"
e2e_keys F2
menu_back || e2e_fail "the menu did not come back after a program stopped itself"
e2e_expect "the stopped program went on" continued "$(cat "$work/stopper.log" 2>/dev/null)"
e2e_keys F7
e2e_wait_for 'bash-' || e2e_fail "no bash prompt"
e2e_keys -l 'suspend'
e2e_keys Enter
sleep 0.3
e2e_keys -l 'echo back-$((6*7))'
e2e_keys Enter
e2e_wait_for "back-42" || e2e_fail "bash was not continued after suspend"
e2e_keys -l 'exit'
e2e_keys Enter
menu_back || e2e_fail "the menu did not come back after bash"
e2e_keys M-x
e2e_expect "status after programs that stopped themselves" 0 "$(e2e_wait_exit)"
e2e_modes_kept "programs that stopped themselves"

# 4. Ctrl-\ and Ctrl-Z typed at every moment of hand-overs (F1 typed over and over while the
# other key is typed as fast as it goes): neither ends nor stops the shell, a program is never
# stopped before it runs, and the terminal is not left raw.
for key in 'C-\' 'C-z'; do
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
done

# 5a. End signals and Ctrl-C while the shell reads a huge profile end it within a second.
truncate -s 1T "$work/huge.pro"
for ender in TERM HUP C-c; do
  e2e_start 80 25 "$shell" huge.pro
  pid=$(e2e_program_pid)
  sleep 0.5
  started=$(ms)
  if [ "$ender" == C-c ]; then e2e_keys C-c; else kill -"$ender" "$pid"; fi
  wait_gone "$pid" 40
  e2e_expect "ended within a second while reading ($ender)" yes \
    "$([ $(($(ms) - started)) -lt 1000 ] && echo yes || echo no)"
  expected=255
  [ "$ender" != C-c ] && expected=$((128 + $(kill -l "$ender")))
  e2e_expect "status while reading ($ender)" "$expected" "$(e2e_wait_exit)"
  e2e_modes_kept "an end while reading ($ender)"
done
rm -f "$work/huge.pro"

# 5b. A terminal that stops taking output (its reader stopped): SIGTERM still ends the shell
# within a second, and the modes are back once the terminal reads again.
e2e_start 80 25 "$shell" login.pro
e2e_menu_shown || e2e_fail "no menu before the terminal stops reading"
pid=$(e2e_program_pid)
tty=$(e2e_pane_tty)
server=$(e2e_tmux display-message -p '#{pid}')
kill -STOP "$server"
# Each size change redraws the whole screen, until the terminal's buffers are full.
for i in $(seq 1 40); do stty -F "$tty" cols $((80 + i % 2)); done
sleep 0.3
started=$(ms)
kill -TERM "$pid"
wait_gone "$pid" 40
e2e_expect "ended within a second with the output stuck" yes \
  "$([ $(($(ms) - started)) -lt 1000 ] && echo yes || echo no)"
kill -CONT "$server"
stty -F "$tty" cols 80
e2e_expect "status with the output stuck" 143 "$(e2e_wait_exit)"
e2e_modes_kept "an end with the output stuck"

# 6. Every signal whose default action ends a process: the terminal restored (modes, cursor
# shown), then the shell ends by that signal.
for signal in QUIT USR1 USR2 ALRM PIPE XCPU XFSZ VTALRM PROF SEGV BUS FPE ILL ABRT; do
  e2e_start 80 25 "$shell" login.pro
  e2e_menu_shown || e2e_fail "no menu before SIG$signal"
  kill -"$signal" "$(e2e_program_pid)"
  e2e_expect "status after SIG$signal" $((128 + $(kill -l "$signal"))) "$(e2e_wait_exit)"
  e2e_modes_kept "SIG$signal"
  e2e_expect "cursor shown after SIG$signal" 1 "$(e2e_cursor_shown)"
done

# 8. An end signal while an entry runs reaches the whole job: the script and the sleep it
# started are gone with the shell.
rm -f "$work/job.pid"
e2e_start 80 25 "$shell" login.pro
e2e_menu_shown || e2e_fail "no menu before the job"
e2e_keys F4
e2e_wait_for "job-running" || e2e_fail "the job did not start"
job=$(cat "$work/job.pid")
sleeper=$(pgrep -P "$job" -x sleep)
kill -TERM "$(e2e_program_pid)"
e2e_expect "status after SIGTERM with a job" 143 "$(e2e_wait_exit)"
wait_gone "$job"
wait_gone "$sleeper"
e2e_expect "the job's script after SIGTERM" gone "$(e2e_alive "$job")"
e2e_expect "the job's sleep after SIGTERM" gone "$(e2e_alive "$sleeper")"
e2e_modes_kept "SIGTERM with a job"

# ... and the keyboard's signals reach the job, never the shell: Ctrl-C goes to the program's
# trap, Ctrl-\ ends the program, Ctrl-Z stops it and the shell continues it.
rm -f "$work/trap.log"
e2e_start 80 25 "$shell" login.pro
e2e_menu_shown || e2e_fail "no menu before the keyboard signals"
pid=$(e2e_program_pid)
e2e_keys F5
e2e_wait_for "trapping" || e2e_fail "the trapping program did not start"
e2e_keys C-c
menu_back || e2e_fail "the menu did not come back after Ctrl-C to the program"
e2e_expect "Ctrl-C reached the program" INT "$(cat "$work/trap.log" 2>/dev/null)"
for key in 'C-\' 'C-z'; do
  e2e_keys F6
  e2e_wait_for "sleeping" || e2e_fail "the sleeper did not start ($key)"
  e2e_keys "$key"
  menu_back || e2e_fail "the menu did not come back after $key to the program"
done
e2e_expect "the shell after the keyboard signals" alive "$(e2e_alive "$pid")"
e2e_keys M-x
e2e_expect "status after the keyboard signals" 0 "$(e2e_wait_exit)"
e2e_modes_kept "keyboard signals to a program"

e2e_finish
