#!/bin/sh
# Installs the Debian packages that a use of the source tree needs and the machine lacks.
#   tools/install-packages.sh menu     build and run the menu
#   tools/install-packages.sh tests    the above, and build and run every test
#   tools/install-packages.sh ci       the above, and the sanitizer, fuzz and package checks
#   tools/install-packages.sh picture  what docs/take-picture.sh needs
#   tools/install-packages.sh bench    the tests' packages, and the peers and the instruction
#                                      counter the benchmarks set the menu beside
# Several names may be given. Nothing happens when every package is there; otherwise it says
# what it installs, runs apt-get update once and installs, through sudo when not root.
set -eu

# The packages of each use, one use a line; add a package to the line of the use that needs it.
menu_packages="cmake g++ make libncurses-dev ncurses-base"
tests_packages="$menu_packages ncurses-bin libgtest-dev tmux python3 groff-base man-db dpkg-dev file"
ci_packages="$tests_packages clang libclang-rt-14-dev lintian ninja-build xterm xvfb xdotool x11-apps"
picture_packages="$menu_packages xterm xfonts-base xvfb x11-apps imagemagick"
bench_packages="$tests_packages dialog valgrind"

if [ $# -eq 0 ]; then
  echo "usage: $0 menu|tests|ci|picture|bench..." >&2
  exit 2
fi
wanted=""
for use in "$@"; do
  case $use in
    menu) wanted="$wanted $menu_packages" ;;
    tests) wanted="$wanted $tests_packages" ;;
    ci) wanted="$wanted $ci_packages" ;;
    picture) wanted="$wanted $picture_packages" ;;
    bench) wanted="$wanted $bench_packages" ;;
    *)
      echo "$0: unknown use '$use' (menu, tests, ci, picture or bench)" >&2
      exit 2
      ;;
  esac
done

missing=""
for package in $wanted; do
  case " $missing " in *" $package "*) continue ;; esac
  status=$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)
  # A package whose triggers are still to run (dpkg busy with another package) is installed.
  case "$status" in
    "install ok installed" | "install ok triggers-pending" | "install ok triggers-awaited") ;;
    *) missing="$missing $package" ;;
  esac
done
[ -n "$missing" ] || exit 0

if [ "$(id -u)" -eq 0 ]; then
  as_root=""
elif command -v sudo >/dev/null 2>&1; then
  as_root="sudo"
else
  echo "$0: these Debian packages are missing:$missing" >&2
  echo "$0: install them as root (apt-get install$missing), or install sudo" >&2
  exit 1
fi
echo "installing Debian packages:$missing"
# Another installation (an unattended upgrade, say) may hold dpkg's lock: wait for it.
lock_wait="-o DPkg::Lock::Timeout=600"
# shellcheck disable=SC2086
$as_root apt-get $lock_wait update -qq
# shellcheck disable=SC2086
$as_root env DEBIAN_FRONTEND=noninteractive apt-get $lock_wait install -y -qq $missing
