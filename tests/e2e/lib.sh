# Shared helpers for the end-to-end tests: each test drives the built programs in its own tmux
# server on a private socket with an empty configuration, and reads the pane back with colours.
# Usage in a test:  source "$(dirname "$0")/lib.sh" "$1"   (the build folder)
set -u
E2E_BUILD=$(cd "${1:?build folder}" && pwd)
E2E_DIR=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
E2E_SOURCE=$(cd "$E2E_DIR/../.." && pwd)
E2E_WORK=$(mktemp -d "${TMPDIR:-/tmp}/e2e.XXXXXX")
E2E_SOCKET="e2e$$"
E2E_FAILURES=0
E2E_CHECKS=0
E2E_NAME=$(basename "$0" .sh)

e2e_tmux() { tmux -L "$E2E_SOCKET" -f /dev/null "$@"; }

# Every process a pane started, the pane's own first: found from the pane's pid, its session
# and the pid file the pane's wrapper writes.
e2e_descendants() {
  local p
  for p in $(pgrep -P "$1"); do
    echo "$p"
    e2e_descendants "$p"
  done
}
e2e_pane_processes() {
  local pane
  pane=$(e2e_tmux display-message -t 0 -p '#{pane_pid}' 2>/dev/null) || return 0
  [ -n "$pane" ] || return 0
  echo "$pane"
  e2e_descendants "$pane"
  # The pane leads a session: what its programs left behind is still in it.
  pgrep -s "$pane"
  # A program that left the session is found by its pid file. The file outlives the program, and
  # on a busy machine its number soon belongs to another process (pid_max is 32768 and a whole
  # suite starts thousands a second): it counts only while its environment names this test's
  # tmux server.
  local program
  program=$(cat "$E2E_WORK/program.pid" 2>/dev/null)
  [ -n "$program" ] && tr '\0' '\n' 2>/dev/null <"/proc/$program/environ" |
    grep -q "^TMUX=.*/$E2E_SOCKET," && echo "$program"
  return 0
}

# Ends the tmux server and kills whatever its pane started that is still there, on every path.
e2e_stop_server() {
  local pids
  pids=$(e2e_pane_processes)
  e2e_tmux kill-server 2>/dev/null
  # shellcheck disable=SC2086
  [ -n "$pids" ] && kill -KILL $pids 2>/dev/null
  return 0
}

e2e_cleanup() {
  e2e_stop_server
  if [ "$E2E_FAILURES" -eq 0 ]; then rm -rf "$E2E_WORK"; else echo "kept $E2E_WORK"; fi
}
trap e2e_cleanup EXIT
trap 'exit 1' INT TERM HUP

# e2e_start COLUMNS ROWS COMMAND...: a fresh pane of that size running the command (from the
# work folder). A test that starts again gets a new server.
e2e_start() {
  local columns=$1 rows=$2
  shift 2
  e2e_stop_server
  rm -f "$E2E_WORK/status" "$E2E_WORK/stty.before" "$E2E_WORK/stty.after" "$E2E_WORK/program.pid"
  # A server that is still going away can refuse the new session: wait and try again.
  local tries=20
  # The command goes to tmux as separate words, which it runs without a shell: the pane is the
  # same whatever SHELL is. The status line goes off before the pane exists, so the program
  # starts at its final size.
  until e2e_tmux start-server \; set-option -g status off \; \
    new-session -d -x "$columns" -y "$rows" -c "$E2E_WORK" \
    bash "$E2E_DIR/run_in_pane.sh" "$E2E_WORK" "$@" 2>/dev/null; do
    tries=$((tries - 1))
    [ "$tries" -gt 0 ] || { e2e_fail "tmux did not start"; return 1; }
    sleep 0.1
  done
}

# Sends keys by their tmux names (F1, PageUp, M-x, C-c) or literal text with -l.
e2e_keys() { e2e_tmux send-keys -t 0 "$@"; }

# The pane as text with colours, into the file named (default: the work folder's screen.txt).
e2e_capture() {
  local out=${1:-$E2E_WORK/screen.txt}
  e2e_tmux capture-pane -t 0 -e -p -N >"$out"
}

e2e_screen() { python3 "$E2E_DIR/screen.py" "$E2E_WORK/screen.txt" "$@"; }

# Waits until the pane shows the text (300 looks, 15 s and more: a loaded machine is slow);
# captures the screen either way.
e2e_wait_for() {
  local text=$1 tries=${2:-300}
  while [ "$tries" -gt 0 ]; do
    # Look in the capture that is kept, so the checks that follow see the screen that matched.
    e2e_capture
    if sed 's/\x1b\[[0-9;]*m//g' "$E2E_WORK/screen.txt" | grep -qF -- "$text"; then return 0; fi
    sleep 0.05
    tries=$((tries - 1))
  done
  return 1
}

# Waits until the program in the pane has ended (by default 300 looks 50 ms apart); prints its
# exit status.
e2e_wait_exit() {
  local tries=${1:-300}
  while [ ! -f "$E2E_WORK/status" ] && [ "$tries" -gt 0 ]; do
    sleep 0.05
    tries=$((tries - 1))
  done
  cat "$E2E_WORK/status" 2>/dev/null || echo "still running"
}

e2e_fail() {
  echo "FAIL [$E2E_NAME]: $*"
  E2E_FAILURES=$((E2E_FAILURES + 1))
  if [ -f "$E2E_WORK/screen.txt" ]; then
    sed 's/\x1b\[[0-9;]*m//g' "$E2E_WORK/screen.txt" | sed 's/^/  | /'
  fi
}

# e2e_expect_picture NAME [ROW COL LEN]...: the captured screen, text and colours, is the golden
# picture tests/fixtures/e2e/NAME.txt, but for the masked cells (clock, date). On a mismatch both
# pictures are printed, and their difference. E2E_BLESS=1 writes the golden file instead, for a
# new picture to be read and committed.
E2E_PICTURES="$E2E_SOURCE/tests/fixtures/e2e"
# Where the clock and the date stand in the default layout; the date's cells run on to the
# frame line after it, whose length follows the date's.
E2E_CLOCK_AND_DATE=(1 15 19 1 45 28)
e2e_picture() { python3 "$E2E_DIR/screen.py" "$E2E_WORK/screen.txt" picture "$@"; }
e2e_expect_picture() {
  local name=$1 golden="$E2E_PICTURES/$1.txt" actual="$E2E_WORK/$1.picture"
  shift
  E2E_CHECKS=$((E2E_CHECKS + 1))
  e2e_picture "$@" >"$actual"
  if [ -n "${E2E_BLESS:-}" ]; then
    cp "$actual" "$golden"
    return 0
  fi
  if [ ! -f "$golden" ]; then
    echo "FAIL [$E2E_NAME]: no golden picture $golden; the screen was:"
    sed 's/^/  | /' "$actual"
    E2E_FAILURES=$((E2E_FAILURES + 1))
    return 1
  fi
  # tmux takes a frame in over several reads, and on a busy machine a capture can fall between
  # two of them: a screen that is not the picture is captured again, for up to 10 s, before it
  # counts as a mismatch. Trailing blanks and empty last lines never count.
  local deadline=$((SECONDS + 10))
  until diff -q <(sed 's/ *$//' "$golden") <(sed 's/ *$//' "$actual") >/dev/null; do
    [ "$SECONDS" -lt "$deadline" ] || break
    sleep 0.1
    e2e_tmux capture-pane -t 0 -e -p -N >"$E2E_WORK/screen.next" 2>/dev/null || break
    mv "$E2E_WORK/screen.next" "$E2E_WORK/screen.txt"
    e2e_picture "$@" >"$actual"
  done
  if ! diff -q <(sed 's/ *$//' "$golden") <(sed 's/ *$//' "$actual") >/dev/null; then
    E2E_FAILURES=$((E2E_FAILURES + 1))
    echo "FAIL [$E2E_NAME]: the screen is not the picture $name"
    echo "  expected ($golden):"
    sed 's/^/  | /' "$golden"
    echo "  got ($actual):"
    sed 's/^/  | /' "$actual"
    echo "  difference:"
    diff <(sed 's/ *$//' "$golden") <(sed 's/ *$//' "$actual") | sed 's/^/  /'
    return 1
  fi
}

# e2e_expect WHAT EXPECTED ACTUAL
e2e_expect() {
  E2E_CHECKS=$((E2E_CHECKS + 1))
  [ "$2" == "$3" ] || e2e_fail "$1: expected [$2], got [$3]"
}

e2e_expect_text() {  # ROW COL TEXT
  e2e_expect "text at row $1 column $2" "$3" "$(e2e_screen text "$1" "$2" "${#3}")"
}

e2e_expect_style() {  # ROW COL "fg=.. bg=.. bold=.. blink=.."
  e2e_expect "style at row $1 column $2" "$3" "$(e2e_screen style "$1" "$2")"
}

# The cursor position as "column row", 1-based.
e2e_cursor() { e2e_tmux display-message -t 0 -p '#{cursor_x} #{cursor_y}' | awk '{print $1 + 1, $2 + 1}'; }

# Waits until the cursor stands at "COLUMN ROW", the end of a frame; then captures the screen.
e2e_wait_cursor() {
  local tries=300
  while [ "$(e2e_cursor)" != "$1" ] && [ "$tries" -gt 0 ]; do
    sleep 0.05
    tries=$((tries - 1))
  done
  e2e_capture
  [ "$(e2e_cursor)" == "$1" ]
}

# The process id of the program that the pane runs, from the pid file its wrapper writes.
e2e_program_pid() {
  local tries=500
  while [ ! -s "$E2E_WORK/program.pid" ] && [ "$tries" -gt 0 ]; do
    sleep 0.02
    tries=$((tries - 1))
  done
  cat "$E2E_WORK/program.pid" 2>/dev/null
}

e2e_script() {  # NAME BODY: an executable shell script in the work folder
  printf '#!/bin/sh\n%s\n' "$2" >"$E2E_WORK/$1"
  chmod +x "$E2E_WORK/$1"
}
# A profile line: name, program and parameters in their columns.
e2e_entry() { printf '%-20s%-40s%s\r\n' "$1" "$2" "$3"; }
e2e_menu_shown() { e2e_wait_for "PGDN : Next Menu"; }
e2e_modes_kept() {  # WHAT: the modes after the program are the modes before it
  e2e_expect "modes after $1" "$(cat "$E2E_WORK/stty.before")" "$(cat "$E2E_WORK/stty.after")"
}
e2e_alive() { kill -0 "$1" 2>/dev/null && echo alive || echo gone; }
e2e_cursor_shown() { e2e_tmux display-message -t 0 -p '#{cursor_flag}'; }
e2e_pane_tty() { e2e_tmux display-message -t 0 -p '#{pane_tty}'; }
# The bytes of a string typed into the pane as they stand (a mouse report, say).
e2e_type_bytes() { e2e_keys -H $(printf '%s' "$1" | od -An -tx1 -v); }
# A left click at COLUMN ROW as an SGR mouse report: the press and the release.
e2e_click_report() { printf '\e[<0;%s;%sM\e[<0;%s;%sm' "$1" "$2" "$1" "$2"; }

# A virtual X display of the test's own (Xvfb), DISPLAY set; the test ends with a line saying it
# was skipped, status 0, where Xvfb or one of the tools named is missing or no X server starts.
# The processes in E2E_X_PIDS (the server, and what the test adds) are ended with the test.
e2e_start_x() {  # TOOL...
  local tool
  for tool in Xvfb "$@"; do
    command -v "$tool" >/dev/null || { echo "$E2E_NAME: skipped, no $tool"; exit 0; }
  done
  trap e2e_stop_x EXIT
  # Two servers started at the same moment can pick the same free display number; the one that
  # loses ends at once, and is started again. A loaded machine can take many seconds to bring
  # one up: the wait is long, and ends early when the server dies. With -noreset the server
  # does not reset each time its last client leaves: a reset drops any connection that is
  # being set up then, so an xterm that connects while xdotool or xwd lets go of the display
  # would end with "Can't open display".
  local attempt
  for attempt in 1 2 3 4 5; do
    rm -f "$E2E_WORK/display"
    Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 3>"$E2E_WORK/display" \
      2>"$E2E_WORK/xvfb.log" &
    E2E_X_PIDS=$!
    for _ in $(seq 1 400); do
      [ -s "$E2E_WORK/display" ] && break 2
      kill -0 "$E2E_X_PIDS" 2>/dev/null || break
      sleep 0.05
    done
    kill "$E2E_X_PIDS" 2>/dev/null
    wait "$E2E_X_PIDS" 2>/dev/null
    echo "$E2E_NAME: Xvfb did not start (attempt $attempt): $(tail -n 1 "$E2E_WORK/xvfb.log")"
  done
  [ -s "$E2E_WORK/display" ] || { echo "$E2E_NAME: skipped, Xvfb did not start"; exit 0; }
  export DISPLAY=":$(cat "$E2E_WORK/display")"
}
e2e_stop_x() {
  local pid
  for pid in $E2E_X_PIDS; do kill "$pid" 2>/dev/null; done
  wait 2>/dev/null
  e2e_cleanup
}

# Starts a stock xterm on the test's display (a clean environment, LANG=C.UTF-8 or
# E2E_XTERM_LANG, 80 x 25) running SCRIPT, and waits up to 15 s for its window: sets xterm_pid
# and wid (empty when no window showed). The xterm is ended with the test.
e2e_start_xterm() {  # SCRIPT [XTERM OPTION...]
  local script=$1
  shift
  env -i HOME="$E2E_WORK" PATH="$PATH" DISPLAY="$DISPLAY" LANG="${E2E_XTERM_LANG:-C.UTF-8}" \
    xterm -geometry 80x25+0+0 "$@" -e "$script" &
  xterm_pid=$!
  E2E_X_PIDS="$E2E_X_PIDS $xterm_pid"
  wid=""
  for _ in $(seq 1 150); do
    wid=$(xdotool search --onlyvisible --pid "$xterm_pid" 2>/dev/null | head -n 1)
    [ -n "$wid" ] && break
    sleep 0.1
  done
}

# X windows (xwd and python3): the pixel in the middle of a window as rrggbb, "none" without
# one; and a wait (up to 15 s: a loaded machine draws slowly) until it is the colour given,
# which prints the last one seen.
e2e_middle_pixel() {  # WINDOW
  xwd -silent -id "$1" >"$E2E_WORK/shot.xwd" 2>/dev/null || { echo none; return; }
  python3 "$E2E_DIR/middle_pixel.py" "$E2E_WORK/shot.xwd"
}
e2e_wait_pixel() {  # WINDOW RRGGBB
  local seen=""
  for _ in $(seq 1 150); do
    seen=$(e2e_middle_pixel "$1")
    [ "$seen" == "$2" ] && break
    sleep 0.1
  done
  echo "$seen"
}

# Ends the test: a summary line, and the exit status that ctest reads.
e2e_finish() {
  local passed=$((E2E_CHECKS - E2E_FAILURES))
  echo "$E2E_NAME: $passed passed, $E2E_FAILURES failed"
  [ "$E2E_FAILURES" -eq 0 ]
}
