#!/usr/bin/env bash
# The Debian package, built by the documented command: lintian finds no error, dpkg -i installs
# it, the programs and the manual pages work from where the package put them, /etc/shells lists
# the menu, and dpkg -r takes all of it away again. Installing needs root: elsewhere that part
# is skipped, and so is a machine where the package is already installed (the test does not
# touch an installation it did not make).
source "$(dirname "$0")/lib.sh" "$1"
package=menu-shell

# The README's command for the package, in a folder of the build's own tree: configured and
# built whole the first time, then only brought up to date, so that a run of the suite rebuilds
# what changed instead of the whole project with every core while the other tests run. Ninja,
# where it is installed, builds the layers' objects side by side (make waits for each library
# before compiling the next layer's sources), which halves a whole build; the package is the
# same with either. A folder that cannot be configured again (another generator, another source
# tree) is made afresh; one suite at a time builds in it.
build="$E2E_BUILD/deb-package"
exec 7>"$E2E_BUILD/deb-package.lock"
flock -w 300 7 || { e2e_fail "the package folder's lock was not released"; e2e_finish; exit; }
generator=()
command -v ninja >/dev/null && generator=(-G Ninja)
configure() {
  cmake "${generator[@]}" -S "$E2E_SOURCE" -B "$build" -DMENU_TESTS=OFF -DMENU_STATIC=OFF \
    -DCMAKE_BUILD_TYPE=Release >>"$E2E_WORK/deb.log" 2>&1
}
rm -f "$build"/${package}_*.deb
{ configure || { rm -rf "$build" && configure; }; } &&
  cmake --build "$build" -j"$(nproc)" --target deb >>"$E2E_WORK/deb.log" 2>&1
e2e_expect "package build status" 0 "$?"
deb=$(ls "$build"/${package}_*.deb 2>/dev/null | head -n 1)
[ -f "$deb" ] || { e2e_fail "no .deb built: $(tail -n 5 "$E2E_WORK/deb.log")"; e2e_finish; exit; }
# The rest of the test reads its own copy: the folder is free for the next build.
cp "$deb" "$E2E_WORK/" && deb="$E2E_WORK/$(basename "$deb")"
flock -u 7

# What the package holds.
dpkg-deb -c "$deb" | awk '{print $6}' | sed 's|^\./|/|' >"$E2E_WORK/contents.txt"
for file in /usr/bin/menu_shell /usr/bin/param_demo /usr/share/man/man1/menu_shell.1.gz \
  /usr/share/man/man1/param_demo.1.gz /usr/share/man/man5/menu.pro.5.gz \
  /usr/share/doc/$package/copyright /usr/share/doc/$package/changelog.gz \
  /usr/share/doc/$package/examples/MENU.PRO /usr/share/doc/$package/examples/worked.pro \
  /usr/share/doc/$package/examples/all_rows.pro /etc/menu-shell/; do
  grep -qxF "$file" "$E2E_WORK/contents.txt" || e2e_fail "$file not in the package"
done
e2e_expect "licence" "License: Expat" \
  "$(dpkg-deb --fsys-tarfile "$deb" | tar -xO ./usr/share/doc/$package/copyright | grep -m 1 '^License: ')"
depends=$(dpkg-deb -f "$deb" Depends)
for library in libc6 libtinfo6; do
  grep -q "$library (>= " <<<"$depends" || e2e_fail "Depends [$depends] lacks $library"
done
e2e_expect "maintainer scripts" "postinst postrm" \
  "$(dpkg-deb --ctrl-tarfile "$deb" | tar -t | sed 's|^\./||' | grep -E '^post' | sort | xargs)"

# lintian reads the package while dpkg installs and removes it; its findings are read at the end.
lintian_pid=""
if command -v lintian >/dev/null; then
  lintian "$deb" >"$E2E_WORK/lintian.txt" 2>&1 &
  lintian_pid=$!
  # A test that ends early takes it along.
  trap '[ -n "$lintian_pid" ] && kill "$lintian_pid" 2>/dev/null; e2e_cleanup' EXIT
else
  echo "lintian not installed: its check skipped"
fi
lintian_errors() {
  [ -n "$lintian_pid" ] || return 0
  wait "$lintian_pid"
  lintian_pid=""
  e2e_expect "lintian errors" "" "$(grep '^E: ' "$E2E_WORK/lintian.txt")"
}

if [ "$(id -u)" -ne 0 ]; then
  echo "not root: dpkg -i and dpkg -r skipped"
  lintian_errors
  e2e_finish
  exit
fi
# One package test at a time on a machine: dpkg takes one installation at a time.
exec 9>/tmp/menu-shell-deb-test.lock
flock -w 300 9 || { e2e_fail "the package test lock was not released"; lintian_errors; e2e_finish; exit; }
if dpkg-query -W -f='${Status}' $package 2>/dev/null | grep -q installed ||
  grep -qx /usr/bin/menu_shell /etc/shells; then
  echo "$package is already installed here: dpkg -i and dpkg -r skipped"
  lintian_errors
  e2e_finish
  exit
fi
# A user whose login shell the menu is, stranded by the removal. A failure on the way leaves no
# package and no such user behind.
stranded=menu-test-$$
trap '[ -n "$lintian_pid" ] && kill "$lintian_pid" 2>/dev/null; dpkg -P $package >/dev/null 2>&1
  userdel "$stranded" >/dev/null 2>&1; e2e_cleanup' EXIT

dpkg -i "$deb" >"$E2E_WORK/dpkg.log" 2>&1
e2e_expect "dpkg -i status" 0 "$?"
version=$(sed -n 's/^project(menu_shell VERSION \([0-9.]*\).*/\1/p' "$E2E_SOURCE/CMakeLists.txt")
e2e_expect "installed menu_shell" "menu_shell $version" "$(/usr/bin/menu_shell --version)"
e2e_expect "installed param_demo" "param_demo $version" "$(/usr/bin/param_demo --version)"
for query in "1 menu_shell" "1 param_demo" "5 menu.pro"; do
  # shellcheck disable=SC2086
  e2e_expect "man -w $query" yes "$(man -w $query 2>/dev/null | grep -q '^/usr/share/man/' && echo yes)"
done
e2e_expect "/etc/shells" /usr/bin/menu_shell "$(grep -x /usr/bin/menu_shell /etc/shells)"
# The installed examples start the installed param_demo.
e2e_expect "param_demo entries of the installed MENU.PRO" 4 \
  "$(grep -c '^.\{20\}/usr/bin/param_demo ' /usr/share/doc/$package/examples/MENU.PRO)"

e2e_expect "the system's profile folder" "directory root 755 $package" \
  "$(stat -c '%F %U %a' /etc/menu-shell) $(dpkg -S /etc/menu-shell 2>/dev/null | cut -d: -f1)"

useradd --system --no-create-home --shell /usr/bin/menu_shell "$stranded"
e2e_expect "useradd status" 0 "$?"
dpkg -r $package >"$E2E_WORK/remove.log" 2>&1
e2e_expect "dpkg -r status" 0 "$?"
cat "$E2E_WORK/remove.log" >>"$E2E_WORK/dpkg.log"
e2e_expect "the stranded user named with the command that mends it" "  $stranded: chsh -s /bin/bash $stranded" \
  "$(grep -F "$stranded" "$E2E_WORK/remove.log")"
userdel "$stranded"
e2e_expect "the folder of the system's profiles after dpkg -r" no \
  "$([ -e /etc/menu-shell ] && echo yes || echo no)"
# The package has no configuration files; dpkg keeps its record (for the postrm's purge
# step) until dpkg -P.
e2e_expect "package state after dpkg -r" config-files \
  "$(dpkg-query -W -f='${db:Status-Status}' $package 2>/dev/null)"
while read -r file; do
  [ -d "$file" ] && continue
  [ -e "$file" ] && e2e_fail "$file left after dpkg -r"
done <"$E2E_WORK/contents.txt"
e2e_expect "/etc/shells after dpkg -r" "" "$(grep -x /usr/bin/menu_shell /etc/shells)"
e2e_expect "documentation folder after dpkg -r" no \
  "$([ -e /usr/share/doc/$package ] && echo yes || echo no)"
dpkg -P $package >>"$E2E_WORK/dpkg.log" 2>&1
e2e_expect "dpkg -P status" 0 "$?"
e2e_expect "package known after dpkg -P" "" \
  "$(dpkg-query -W -f='${db:Status-Status}' $package 2>/dev/null | grep -v not-installed)"

lintian_errors
e2e_finish
