# Shared by the menu tests: the profiles they start and a wait for the clock to turn. Each menu
# test sources this after lib.sh.
shell="$E2E_BUILD/menu_shell"

# A profile of 30 named entries, so each page shows which entries it holds.
{
  printf 'MENU Main\r\n'
  for i in $(seq 1 30); do e2e_entry "Entry $i" "/bin/true" ""; done
} >"$E2E_WORK/pages.pro"
: >"$E2E_WORK/empty.pro"

# The clock line as the last capture shows it.
clock_line() { e2e_screen text 1 15 19; }
# Waits (up to 5 s) until the clock line differs from the text given; captures either way.
wait_clock_turn() {
  local tries=100
  while [ "$tries" -gt 0 ]; do
    e2e_capture
    [ "$(clock_line)" != "$1" ] && return 0
    sleep 0.05
    tries=$((tries - 1))
  done
  return 1
}
