#!/usr/bin/env bash
# cmake --install into a fresh prefix: the programs, the manual pages and the examples land
# where they belong, the installed programs run, and every manual page renders without a
# warning.
source "$(dirname "$0")/lib.sh" "$1"
prefix="$E2E_WORK/prefix"

cmake --install "$E2E_BUILD" --prefix "$prefix" >"$E2E_WORK/install.log" 2>&1
e2e_expect "install status" 0 "$?"
for file in bin/menu_shell bin/param_demo; do
  [ -x "$prefix/$file" ] || e2e_fail "$file not installed as a program"
done
for file in share/man/man1/menu_shell.1 share/man/man1/param_demo.1 share/man/man5/menu.pro.5 \
  share/doc/menu_shell/examples/MENU.PRO share/doc/menu_shell/examples/worked.pro \
  share/doc/menu_shell/examples/all_rows.pro; do
  [ -f "$prefix/$file" ] || e2e_fail "$file not installed"
done
e2e_expect "examples installed as they are" "" \
  "$(diff -r "$E2E_SOURCE/examples" "$prefix/share/doc/menu_shell/examples")"

# The installed programs know the project's version.
version=$(sed -n 's/^project(menu_shell VERSION \([0-9.]*\).*/\1/p' "$E2E_SOURCE/CMakeLists.txt")
e2e_expect "menu_shell version" "menu_shell $version" "$("$prefix/bin/menu_shell" --version)"
e2e_expect "param_demo version" "param_demo $version" "$("$prefix/bin/param_demo" --version)"

# The pages render without a warning, through groff and through man, which finds them by
# section under the prefix.
for page in "$prefix"/share/man/man1/*.1 "$prefix"/share/man/man5/*.5; do
  name=$(basename "$page")
  e2e_expect "groff warnings for $name" "" \
    "$(groff -t -ww -man -Tutf8 "$page" 2>&1 >/dev/null)"
  e2e_expect "man warnings for $name" "" \
    "$(MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null)"
  e2e_expect "lines of $name" yes \
    "$([ "$(MANWIDTH=80 man -l "$page" 2>/dev/null | wc -l)" -gt 40 ] && echo yes)"
done
for query in "1 menu_shell" "1 param_demo" "5 menu.pro"; do
  # shellcheck disable=SC2086
  e2e_expect "man finds $query" yes \
    "$(man -M "$prefix/share/man" -w $query 2>/dev/null | grep -q "^$prefix/share/man/" && echo yes)"
done

e2e_finish
