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
doc=share/doc/menu-shell
for file in share/man/man1/menu_shell.1.gz share/man/man1/param_demo.1.gz \
  share/man/man5/menu.pro.5.gz $doc/copyright $doc/changelog.gz \
  $doc/examples/MENU.PRO $doc/examples/worked.pro $doc/examples/all_rows.pro; do
  [ -f "$prefix/$file" ] || e2e_fail "$file not installed"
done
# The examples are installed as they are, but for their param_demo entries, which name the
# installed program in the same columns.
for example in "$E2E_SOURCE"/examples/*; do
  name=$(basename "$example")
  demo=$(printf '%-40s' "$prefix/bin/param_demo")
  e2e_expect "installed $name" "" \
    "$(sed "s|^\(.\{20\}\)build/param_demo                        |\1$demo|" "$example" |
      cmp - "$prefix/$doc/examples/$name")"
done

# The installed examples work from where they are: all_rows.pro is clean, MENU.PRO warns only
# of its two entries that fail on purpose, of its entry that shows that quote marks group
# nothing, and of programs this machine lacks, and worked.pro
# shows the findings its manual page explains.
examples="$prefix/$doc/examples"
cd "$E2E_WORK" || exit 1
"$prefix/bin/menu_shell" --check "$examples/all_rows.pro" >check.txt
e2e_expect "--check of the installed all_rows.pro" 0 "$?"
"$prefix/bin/menu_shell" --check "$examples/MENU.PRO" >check.txt
e2e_expect "--check of the installed MENU.PRO" 1 "$?"
while read -r finding; do
  program=$(sed -n 's/.*warning: program "\([^"]*\)": no such file;.*/\1/p' <<<"$finding")
  [ -n "$program" ] && [ ! -e "$program" ] || e2e_fail "installed MENU.PRO: $finding"
done < <(grep ': warning: ' check.txt | grep -vE '; (F8|F9) on page 1 reports Dos error #[23]$' |
  grep -vF ': warning: the parameters ""two words" x" hold quote marks')
e2e_expect "deliberate failures of the installed MENU.PRO" 2 \
  "$(grep -cE '; (F8|F9) on page 1 reports' check.txt)"
"$prefix/bin/menu_shell" --check "$examples/worked.pro" >check.txt
e2e_expect "--check of the installed worked.pro" 1 "$?"

# The installed programs know the project's version.
version=$(sed -n 's/^project(menu_shell VERSION \([0-9.]*\).*/\1/p' "$E2E_SOURCE/CMakeLists.txt")
e2e_expect "menu_shell version" "menu_shell $version" "$("$prefix/bin/menu_shell" --version)"
e2e_expect "param_demo version" "param_demo $version" "$("$prefix/bin/param_demo" --version)"

# The pages render without a warning, through groff and through man, which finds them by
# section under the prefix.
for page in "$prefix"/share/man/man1/*.1.gz "$prefix"/share/man/man5/*.5.gz; do
  name=$(basename "$page")
  e2e_expect "groff warnings for $name" "" \
    "$(zcat "$page" | groff -t -ww -man -Tutf8 2>&1 >/dev/null)"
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
