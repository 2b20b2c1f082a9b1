#!/usr/bin/env bash
# A crafted terminfo entry whose strings would print a number as a string: both programs and
# --print do without those strings (or take the ANSI defaults), whether the entry is a compiled
# file or written out in TERMINFO itself.
source "$(dirname "$0")/lib.sh" "$1"
source "$E2E_DIR/faults_lib.sh"

cat >"$work/evil.ti" <<'ENTRY'
evil|strings where numbers belong,
	colors#8, cup=\E[%i%p1%s;%p2%dH, setaf=\E[3%p1%lm, setab=\E[4%p1%:-9sm,
	csr=\E[%p1%s;%p2%dr, cuf=\E[%p1%sC, hpa=\E[%p1%.3sG, ech=\E[%p1%lX,
ENTRY
tic -o "$work/terminfo" "$work/evil.ti" 2>/dev/null || e2e_fail "tic refused the entry"
hex=$(TERMINFO="$work/terminfo" infocmp -0 -Q1 evil | grep -v '^#')
[ "${hex:0:4}" == "hex:" ] || e2e_fail "infocmp wrote no hex: dump"

export E2E_TERM=evil
for where in file hex; do
  if [ $where == file ]; then terminfo=$work/terminfo; else terminfo=$hex; fi
  e2e_start 80 25 env TERMINFO="$terminfo" "$shell" faults.pro
  e2e_menu_shown || e2e_fail "no menu with the crafted entry from a $where"
  # No colours (the entry's setaf is refused), nothing bold: drawn as for an entry with none.
  check_menu "with the crafted entry from a $where" faults_term_dumb
  e2e_keys M-x
  e2e_expect "ALT-X status, the crafted entry from a $where" 0 "$(e2e_wait_exit)"
  e2e_modes_kept "the crafted entry from a $where"

  e2e_start 80 25 env TERMINFO="$terminfo" "$demo" one
  e2e_wait_for "Parameter 1 is" || e2e_fail "no param_demo screen, the crafted entry from a $where"
  e2e_keys x
  e2e_expect "param_demo status, the crafted entry from a $where" 0 "$(e2e_wait_exit)"

  e2e_start 80 26 env TERMINFO="$terminfo" "$shell" --print faults.pro
  e2e_expect "--print status, the crafted entry from a $where" 0 "$(e2e_wait_exit)"
  e2e_wait_for "PGDN : Next Menu" || e2e_fail "--print wrote no menu, the crafted entry from a $where"
done

e2e_finish
