#!/usr/bin/env bash
# The locale decides the glyphs: UTF-8 where its name says so, or where it is the C locale and
# the terminal shows it decodes UTF-8; ASCII stand-ins where neither holds.
source "$(dirname "$0")/lib.sh" "$1"
source "$E2E_DIR/faults_lib.sh"

{
  printf 'MENU Caf\x82\r\n'
  e2e_entry $'\x01\x1b\xb0\xdb\xe1' "/bin/true" ""
} >"$work/ascii.pro"
# The C locale says nothing of the terminal: tmux answers the start-up probe as a terminal that
# decodes UTF-8, so the frames, the title and the entry's name are drawn in UTF-8.
e2e_start 80 25 env LANG=C LC_ALL=C "$shell" ascii.pro
e2e_menu_shown || e2e_fail "no menu in the C locale"
e2e_expect_picture faults_c_locale "${E2E_CLOCK_AND_DATE[@]}"
e2e_expect "double-line corners in the C locale on a UTF-8 terminal" 4 "$(grep -c '╔' "$work/screen.txt")"
e2e_keys M-x
e2e_expect "ALT-X status in the C locale" 0 "$(e2e_wait_exit)"
e2e_modes_kept "the C locale"

# A terminal that cannot be asked (dumb): in the C locale the glyphs are ASCII stand-ins, and
# not one byte outside ASCII reaches it.
export E2E_TERM=dumb
e2e_start 80 25 env LANG=C LC_ALL=C "$shell" ascii.pro
unset E2E_TERM
e2e_menu_shown || e2e_fail "no menu in the C locale with TERM=dumb"
e2e_expect "bytes outside ASCII in the C locale with TERM=dumb" 0 "$(LC_ALL=C grep -c '[^[:print:][:cntrl:]]' "$work/screen.txt")"
e2e_expect_text 1 5 "+="
e2e_keys M-x
e2e_expect "ALT-X status in the C locale with TERM=dumb" 0 "$(e2e_wait_exit)"

# The locale is taken as the C library takes it (LC_ALL, else LC_CTYPE, else LANG), and a name
# that says UTF-8 is drawn in UTF-8 even where that locale is not installed.
e2e_start 80 25 env -u LC_ALL LANG=C LC_CTYPE=xx_YY.UTF-8 "$shell" ascii.pro
e2e_menu_shown || e2e_fail "no menu in a UTF-8 locale that is not installed"
e2e_expect "double-line corners in xx_YY.UTF-8" 4 "$(grep -c '╔' "$work/screen.txt")"
e2e_keys M-x
e2e_expect "ALT-X status in xx_YY.UTF-8" 0 "$(e2e_wait_exit)"

# An 8-bit locale, built for the test: its encoding's bytes go out, except that no glyph holding
# a byte 0x80-0x9F (a C1 control to an 8-bit terminal: KOI8-R puts CP437 0xF5 at 0x9B, CSI)
# does; its stand-in does. The terminal's bytes are recorded as the program wrote them.
mkdir -p "$work/locales"
if localedef -i ru_RU -f KOI8-R "$work/locales/ru_RU.KOI8-R" 2>/dev/null; then
  {
    printf 'MENU Koi\r\n'
    e2e_entry $'C1\xf5\xc4\xdb\xb0\xfe\xf7' "/bin/true" ""
  } >"$work/koi8.pro"
  e2e_start 80 25 env SHELL=/bin/sh script -q -e --log-out "$work/koi8.out" \
    -c "LOCPATH='$work/locales' LC_ALL=ru_RU.KOI8-R '$shell' koi8.pro"
  e2e_menu_shown || e2e_fail "no menu in KOI8-R"
  # tmux's capture gives a cell of its line-drawing set between SO and SI.
  e2e_expect "0xC4 shown as a line in KOI8-R" 1 "$(grep -c $'C1)\x0eq\x0f' "$work/screen.txt")"
  e2e_keys M-x
  e2e_expect "ALT-X status in KOI8-R" 0 "$(e2e_wait_exit)"
  c1_and_frame() {
    python3 -c 'import sys; d = open(sys.argv[1], "rb").read()
print(sum(0x80 <= b <= 0x9F for b in d), d.count(0xA5) >= 4, b"C1)\x0eq\x0f" in d)' "$work/koi8.out"
  }
  # No C1 byte; the double-line corners in KOI8-R (0xA5); a stand-in for 0xF5, and for 0xC4 the
  # single line of tmux's line-drawing set (SO q SI), since KOI8-R has that line at 0x80 only.
  e2e_expect "C1 bytes, KOI8-R corners and stand-ins in KOI8-R" "0 True True" "$(c1_and_frame)"
else
  e2e_fail "localedef could not build ru_RU.KOI8-R"
fi

e2e_finish
