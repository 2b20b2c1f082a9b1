#!/usr/bin/env bash
# The profiles a login shell reads: started as -menu_shell with no profile named and no
# MENU_PROFILE, the shell reads FOLDER/USER.PRO, else FOLDER/MENU.PRO, else MENU.PRO in the
# current directory; outside a login shell, or with a profile named, nothing changes. The shell
# under test is built with FOLDER in the build tree; --check says which profile it checked.
source "$(dirname "$0")/lib.sh" "$1"
shell="$E2E_BUILD/menu_shell_test_folder"
folder="$E2E_BUILD/tests/system-profiles"
rm -rf "$folder"
mkdir -p "$folder"
trap 'rm -rf "$folder"; e2e_cleanup' EXIT

printf 'MENU Own\r\n' >"$folder/kiosk.PRO"
printf 'MENU Every\r\n' >"$folder/MENU.PRO"
printf 'MENU Here\r\n' >"$E2E_WORK/MENU.PRO"
printf 'MENU Named\r\n' >"$E2E_WORK/named.pro"
printf 'MENU Variable\r\n' >"$E2E_WORK/variable.pro"

# run NAME_SHOWN AS_LOGIN VARIABLE [PROFILE]: the title the shell shows.
run() {
  local want=$1 as=$2 variable=$3
  shift 3
  e2e_start 80 25 env USER=kiosk MENU_PROFILE="$variable" \
    bash -c 'exec -a "$0" "$@"' "$as" "$shell" "$@"
  e2e_wait_for " $want " || e2e_fail "$as ${*:-(no profile)} with MENU_PROFILE=[$variable]: not $want"
  e2e_keys M-x
  e2e_expect "status of $want" 0 "$(e2e_wait_exit)"
}
run Own -menu_shell ""
run Named -menu_shell "" named.pro
run Variable -menu_shell variable.pro
# Outside a login shell the system's profiles do not count.
run Here menu_shell ""
rm "$folder/kiosk.PRO"
run Every -menu_shell ""
rm "$folder/MENU.PRO"
run Here -menu_shell ""

# --check with no profile named checks what a login shell of the user would read, and says so.
cd "$E2E_WORK" || exit 1
printf 'MENU Every\r\n' >"$folder/MENU.PRO"
out=$(USER=kiosk MENU_PROFILE= "$shell" --check)
e2e_expect "check of the profile for every user" \
  "$folder/MENU.PRO: note: no profile named: checking the profile a login shell reads for every user without $folder/kiosk.PRO (outside a login shell the menu reads MENU.PRO in the current directory)" \
  "$(head -n 1 <<<"$out")"
e2e_expect "the check's second line" "$folder/MENU.PRO:1: note: MENU line: title \"Every\"; the entry lines follow" \
  "$(sed -n 2p <<<"$out")"

e2e_finish
