#!/bin/sh
# Takes the README's picture from a real terminal: runs the menu in an 80 x 25 xterm on a
# virtual X display (Xvfb), waits until it has drawn, and saves the xterm's window as a PNG.
# Usage, from the top of the source tree after a build:
#   docs/take-picture.sh [MENU_SHELL [PROFILE [PNG]]]
# (defaults build/menu_shell, examples/MENU.PRO, docs/menu.png). The Debian packages it needs
# come with: tools/install-packages.sh picture
set -eu
shell=${1:-build/menu_shell}
profile=${2:-examples/MENU.PRO}
png=${3:-docs/menu.png}
# The xterm's bitmap font draws the double lines of the frames joined up, cell to cell.
font=-misc-fixed-medium-r-normal--18-120-100-100-c-90-iso10646-1
title=menu-picture

work=$(mktemp -d "${TMPDIR:-/tmp}/picture.XXXXXX")
xvfb=""
terminal=""
finish() {
  [ -z "$terminal" ] || kill "$terminal" 2>/dev/null || true
  [ -z "$xvfb" ] || kill "$xvfb" 2>/dev/null || true
  rm -rf "$work"
}
trap finish EXIT INT TERM

# Xvfb picks a free display and writes its number to the file. Without -noreset it resets when
# its last client leaves, and drops a connection being set up at that moment.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 3>"$work/display" 2>"$work/xvfb.log" &
xvfb=$!
tries=100
until [ -s "$work/display" ]; do
  tries=$((tries - 1))
  [ "$tries" -gt 0 ] || { echo "$0: Xvfb did not start" >&2; cat "$work/xvfb.log" >&2; exit 1; }
  sleep 0.1
done
DISPLAY=:$(cat "$work/display")
export DISPLAY

# The menu in a UTF-8 locale, so that the frames are drawn with their box-drawing characters.
LC_ALL=C.UTF-8 xterm -geometry 80x25+0+0 -fn "$font" -T "$title" -bg black -fg grey \
  -xrm 'XTerm*cursorBlink: false' -e "$shell" "$profile" &
terminal=$!

# Wait for the window, then for the first paint (the clock shows its seconds, so a second
# look after a short pause tells that the screen is complete).
tries=100
until xwininfo -name "$title" >/dev/null 2>&1; do
  tries=$((tries - 1))
  [ "$tries" -gt 0 ] || { echo "$0: xterm did not open" >&2; exit 1; }
  sleep 0.1
done
sleep 1.5
# The xterm's window alone, at its own size: without the X border around it, and nothing of the
# display beside it.
size=$(xwininfo -name "$title" | awk '/^ *Width:/ { w = $2 } /^ *Height:/ { h = $2 } END { print w "x" h }')
xwd -silent -nobdrs -name "$title" >"$work/menu.xwd"
convert "xwd:$work/menu.xwd" -strip "png:$png"
taken=$(identify -format '%wx%h' "$png")
[ "$taken" = "$size" ] || { echo "$0: took $taken, but the window is $size" >&2; exit 1; }
echo "wrote $png ($taken, the xterm window)"
