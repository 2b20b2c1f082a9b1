#!/usr/bin/env python3
"""Writes the seed corpora of the fuzz targets into corpus/<target>/: the example profiles, and
the profiles, lines, key bytes and screen writes the unit tests use, in each target's input
format. Run it again after changing a format; libFuzzer adds its own finds elsewhere."""
import hashlib
import pathlib
import shutil
import subprocess
import tempfile

HERE = pathlib.Path(__file__).resolve().parent
ROOT = HERE.parent.parent
CORPUS = HERE / "corpus"


def write(target, seeds):
    folder = CORPUS / target
    shutil.rmtree(folder, ignore_errors=True)
    folder.mkdir(parents=True)
    for seed in seeds:  # named by content, as libFuzzer names its finds
        (folder / hashlib.sha1(seed).hexdigest()).write_bytes(seed)


def crlf(lines):
    return b"".join(line + b"\r\n" for line in lines)


def entry(name, program=b"", parameters=b""):
    if not program and not parameters:
        return name
    line = name.ljust(20) + program
    return line.ljust(60) + parameters if parameters else line


DIRECTIVES = [
    b"SET NAMES COLOR", b"SET NAMES COLOR 3 BLINK", b"SET NAMES COLOR  BLINK",
    b"SET BAR4 COLOR 2147483648", b"SET BAR1 COLOR -1", b"SET BAR2 COLOR $FFFF BLINK",
    b"SET DATE COLOR +3", b"SET TIME COLOR 3x", b"SET PFKEY COLOR $0a", b"SET BACK COLOR -242",
    b"SET KEYS COLOR 300", b"SET TITLE COLOR 15 BLINK", b"SET TIME OFF", b"SET TIME ON 65541",
    b"SET DATE ON 8", b"SET KEYS ON 1", b"SET TITLE ON 4", b"SET BAR1 ON 2", b"SET BAR4 OFF",
    b"   SET   DATE   OFF", b"SET TIME ON -3", b"SET BACK ON 2", b"set BAR1 OFF", b"SET\tTIME OFF",
    b"SET TIME COLOR 3 BLINK extra words are not looked at", b"SET KEYS COLOR $100000000",
]


def profile_seeds():
    seeds = [p.read_bytes() for p in sorted((ROOT / "examples").glob("*.pro"))]
    seeds += [p.read_bytes() for p in sorted((ROOT / "examples").glob("*.PRO"))]
    seeds += [
        b"",
        b"MENU",
        b"MENU\r\n",
        b"MENU  \r\n",
        b"  MENUS Main Menu\r\nE\r\n",
        crlf(DIRECTIVES) + b"MENU T\r\n" + crlf([entry(b"Editor", b"/bin/ed", b"NOTES.TXT")]),
        b"SET TIME OFF\rMENU T\rEntry\rSecond",
        b"SET TIME OFF\nSET DATE OFF\nMENU T\nEntry\n",
        b"SET TIME OFF\x1aSET DATE OFF\r\nMENU X\r\nE\r\n",
        b"MENU X\r\n" + entry(b"Name", b"/bin/p") + b"\x1a" + b"rest\r\n",
        b"MENU X\r\n\r\n" + b"x" * 100 + b"\r\n" + crlf([b"SET TIME OFF"] * 35),
        b"SET TIME OFF\r\n" + b"y" * 120 + b" SET DATE OFF\r\n",
        crlf([b"SET TIME OFF", b"* a comment", b"", b"SET DATE OFF", b"last Word here"]),
    ]
    return seeds


SPLIT_LINES = [
    b"", b"   ", b"SET BAR1 OFF", b"SET BAR1 OFF ", b"  SET   TITLE COLOR 14 BLINK",
    b"SET\tBAR1 OFF", b"one two three four five six seven eight nine ten eleven twelve",
    b"1 2 3 4 5 6 7 8 9 10", b"1 2 3 4 5 6 7 8 9   10 11", b"1 2 3 4 5 6 7 8 9",
    b"1 2 3 4 5 6 7 8 9 ", b"1 2 3 4 5 6 7 8 9  ", b"MENU", b"MENU  ", b"MENU Main Menu",
]


def split_line_seeds():
    seeds = list(SPLIT_LINES) + DIRECTIVES
    for p in sorted((ROOT / "examples").iterdir()):
        for line in p.read_bytes().split(b"\r\n"):
            if line.startswith(b"MENU"):
                seeds.append(line[:80])
                break
            seeds.append(line[:80])
    return sorted(set(seeds))


# Key decoder input: a settings byte (delay 30 ms), then operations.
DELAY = 30


def feed(data):
    out = b""
    while True:
        piece, data = data[:255], data[255:]
        out += bytes([0, len(piece)]) + piece
        if not data:
            return out


def advance(step_argument):
    return bytes([1 | step_argument << 3])


READ_ALL = bytes([3])
POLL = bytes([4 | 1 << 3])
CLEAR = bytes([4])
AT_DELAY = advance(9)  # the delay itself
WITHIN = advance(8)  # one less than the delay
# A begun sequence (ESC [, ESC O) waits three times the delay, 90 ms here.
SLOW = advance(11)  # twice the delay: a lone ESC is settled, a begun sequence still waits
PAST_SEQUENCE = advance(12)  # 100 ms: a begun sequence is given up too


def add(sequence, code):
    return bytes([5 | (len(sequence) - 2) << 3]) + sequence + bytes([code - 1])


KEYS = [
    b"\x1b[A", b"\x1bOH", b"\x1bOP", b"\x1b[15~", b"\x1b[24~", b"\x1b[11~", b"\x1b[[A",
    b"\x1b[[E", b"\x1b[2~", b"\x1b[5~", b"\x1b[6~", b"\x1b[Z", b"\x1b[1;2P", b"\x1b[15;5~",
    b"\x1b[21;4~", b"\x1b[24;3~", b"\x1b[1;5D", b"\x1b[6;3~", b"\x1b[25~", b"\x1b[23$",
    b"\x1b[11^", b"\x1b[24@", b"\x1b[a", b"\x1bOd", b"\x1b[8$", b"\x1bx", b"\x1bX", b"\x1b0",
    b"\x1b[5~\x1b[6~x\x1bOP", b"a\x00b", b"\r\t\x08\x7f\xc3\xa9",
]
# Meta keys: ESC before any byte, and the xterm modifier parameters with Meta (9 to 16).
META = [b"\x1ba", b"\x1b9", b"\x1b\x7f", b"\x1b[1;9A", b"\x1b[1;11B"]
# Mouse reports, in the SGR and the old X10 form: taken whole, never read as keys.
MOUSE = [
    b"\x1b[<0;10;5M\x1b[<0;10;5m", b"\x1b[<64;1;1Mx", b"\x1b[<2;80;25M", b"\x1b[<32;41;10M",
    b"\x1b[M !!\x1b[M#!!", b"\x1b[M`!!", b"\x1b[<0;10", b"\x1b[<" + b"9" * 40 + b";1;1M",
    b"\x1b[<0;1;1X", b"\x1b[<0;1\x1b[A", b"\x1b[M !",
]
GARBAGE = [
    b"\x1b[99;99xa", b"\x1bOzb", b"\x1b[200~hi", b"\x1b[I\x1b[O", b"\x1b[1 qc", b"\x1b[[Zd",
    b"\x1b[[\r", b"\x1b[1;2\x1b[A", b"\x1b[3\x00", b"\x1bO\x01", b"\x1b;", b"\x1b\x00",
    b"\x1b[" + b"1" * 100 + b"~e", b"\x1b[" + b";" * 100, b"\x1b[" + b"2" * 40 + b"\x1b[B",
]


def key_decoder_seeds():
    settings = bytes([DELAY])
    seeds = [settings + feed(k) + READ_ALL + AT_DELAY + READ_ALL for k in KEYS + META + MOUSE + GARBAGE]
    # One byte per feed, each within the delay of the one before.
    for k in KEYS[:8]:
        seeds.append(settings + b"".join(feed(bytes([b])) + WITHIN + READ_ALL for b in k))
    # Slow sequences: once ESC [ or ESC O has begun, bytes that come later than the delay
    # still belong to it.
    for k in [b"\x1b[A", b"\x1b[15;5~", b"\x1b[[A", b"\x1b[1;9A", b"\x1b[<0;3;4M"]:
        seeds.append(settings + b"".join(feed(bytes([b])) + SLOW + READ_ALL for b in k))
    seeds += [
        settings + feed(b"\x1b[") + PAST_SEQUENCE + feed(b"A") + READ_ALL,
        settings + feed(b"\x1bO") + SLOW + POLL + READ_ALL + PAST_SEQUENCE + POLL + READ_ALL,
        settings + feed(b"\x1b") + SLOW + feed(b"[A") + READ_ALL,
        settings + feed(b"\x1b[2") + SLOW + feed(b"4") + SLOW + feed(b"~") + READ_ALL,
    ]
    seeds += [
        settings + feed(b"\x1b") + WITHIN + READ_ALL + advance(1) + READ_ALL,
        settings + feed(b"\x1b") + advance(13) + feed(b"x") + READ_ALL,
        settings + feed(b"\x1b") + WITHIN + feed(b"x") + READ_ALL,
        settings + feed(b"\x1b\x1bx") + READ_ALL + POLL,
        settings + feed(b"\x1b[2") + advance(4) + feed(b"4;") + advance(4) + feed(b"5~") + READ_ALL,
        settings + feed(b"\x1bO") + AT_DELAY + POLL + READ_ALL,
        settings + feed(b"\x1b[1;") + advance(12) + feed(b"A") + READ_ALL,
        settings + feed(b"a\x1b[5~b") + CLEAR + feed(b"c") + READ_ALL,
        settings + add(b"\x1b[5~", 81) + add(b"\x1bq", 59) + add(b"\x1bqq", 60) + feed(b"\x1bqz")
        + READ_ALL + AT_DELAY + READ_ALL,
        # More bytes than the decoder holds before its results are read.
        settings + feed(b"x" * 300 + b"\x1b[5~" * 100) + bytes([2 | 7 << 3]) + READ_ALL,
        bytes([DELAY | 0x40]) + feed(b"plain\x00text\x1b[A") + READ_ALL,
        bytes([0]) + feed(b"\x1b") + POLL + READ_ALL,
        bytes([DELAY | 0x80]) + feed(b"\x1b[A") + advance(15) + feed(b"\x1b") + POLL + READ_ALL,
    ]
    return seeds


# Mouse reports: a byte for the form (even: after ESC [ <, odd: after ESC [ M), then the rest.
def mouse_report_seeds():
    sgr = [b"0;1;1M", b"0;80;25m", b"64;40;10M", b"65;40;10M", b"66;1;1M", b"32;41;10M",
           b"35;1;1M", b"30;5;6m", b"128;2;2M", b"0;10000;5M", b"0;0;5M", b"0;1M", b"0;1;1;1M",
           b";1;1M", b"0;1;1X", b"0;1;1 M", b"0;1\x1b[A", b"0;" + b"9" * 40 + b";5M"]
    x10 = [b" !!", b"#pp", b"`!!", b"a!!", b"@!!", b"\xff\xff\xff", b" \x00!", b"\x1f!!", b" !"]
    return [b"\x00" + s for s in sgr] + [b"\x01" + s for s in x10]


# Files written the Unix way, for --import.
def import_seeds():
    return [
        b"* menu\nSET BACK COLOR 1\nMENU Caf\xc3\xa9\nShell\t/bin/sh\n\xc3\x89dition\t\t/bin/ls\t-l /tmp\n",
        b"\xef\xbb\xbfMENU T\r\nA\t/" + b"p" * 45 + b"\r\n\xe2\x82\xac\t/bin/sh\n",
        crlf([b"SET\tBAR1 OFF", b"MENU Caf\x82", entry(b"Fixed", b"/bin/true", b"a b")]) + b"\x1a",
        b"MENU T\rold\tmac\rline ends",
    ]


# Screen writes: x1 y1 x2 y2, cursor x y, foreground, background, flags, length, text.
def write_record(window, cursor, text, fg=7, bg=0, flags=0):
    return bytes(list(window) + list(cursor) + [fg, bg, flags, len(text)]) + text


def write_text_seeds():
    full = (1, 1, 80, 25)
    return [
        write_record(full, (1, 1), b"ab\bX\rZ\nq\b\b\a\a\x1b\x00"),
        write_record((5, 1, 10, 5), (1, 1), b"abcdefgh"),
        write_record(full, (1, 1), b"x" * 80, flags=1) + write_record(full, (1, 2), b"y", flags=12),
        write_record(full, (80, 25), b"Z", bg=1),
        write_record(full, (1, 1), b"outside")
        + write_record((10, 2, 20, 4), (1, 1), b"one\r\ntwo\r\nthree\r\nfour"),
        write_record(full, (1, 1), b"#" * 80) + write_record((5, 1, 80, 25), (1, 1), b"", bg=4,
                                                              flags=2),
        write_record((11, 4, 74, 17), (2, 3), b"text", flags=8) + write_record(
            (0, 1, 80, 25), (65, 1), b"\n" * 20, fg=142, flags=0),
        write_record((40, 12, 40, 12), (1, 1), b"one cell\n\b\r"),
        write_record((1, 10, 80, 9), (0, 0), b"refused window", fg=31, bg=9),
    ]


TERMINFO_FIXTURES = rb"""probe-base|base,
	am, xenl, colors#8, cup=\E[%i%p1%d;%p2%dH, setaf=\E[3%p1%dm, el=\E[K$<3>, kf13=\E[1;2P,
	Tc, Xn#5, XM=\E[?1000%?%p1%{1}%=%th%el%;, BD=\E[?2004l, Ms=\E]52;%p1%s;%p2%s\007,
probe-child|child,
	cup@, XM@, use=probe-base,
probe-wide|more colours than 16 bits hold,
	colors#0x10000, pairs#0x10000, bce, cup=\E[%p1%d;%p2%dH, Sync=\EP=1s\E\\,
probe-crafted|strings where numbers belong,
	colors#8, cup=\E[%i%p1%s;%p2%dH, setaf=\E[3%p1%lm, setab=\E[4%p1%:-9sm, XM=\E[%p1%s,
probe-noalt|no strings but cancelled ones,
	Tc, smcup@, rmcup@,
"""


def terminfo_seeds():
    """A few installed entries and the unit tests' fixtures, compiled with tic -x."""
    seeds = []
    for name in ["x/xterm-256color", "l/linux", "v/vt100", "t/tmux-256color", "d/dumb"]:
        for folder in ["/etc/terminfo", "/lib/terminfo", "/usr/share/terminfo"]:
            path = pathlib.Path(folder) / name
            if path.is_file():
                seeds.append(path.read_bytes())
                break
    with tempfile.TemporaryDirectory() as out:
        source = pathlib.Path(out) / "fixtures.ti"
        source.write_bytes(TERMINFO_FIXTURES)
        subprocess.run(["tic", "-x", "-o", out, str(source)], check=True,
                       stderr=subprocess.DEVNULL)
        seeds += [p.read_bytes() for p in sorted(pathlib.Path(out, "p").iterdir())]
    return seeds


def cursor_moves_seeds():
    """The moves of the unit tests' table: a record each, and all of them in one."""
    hpa_vpa, no_cuf, no_cub, no_cuu, no_cud, ri, tparm_cup = 1, 2, 4, 8, 16, 32, 64
    crlf, unknown = 1, 2
    records = [
        bytes([0, unknown, 0, 0, 4, 9]), bytes([tparm_cup, unknown, 0, 0, 4, 9]),
        bytes([0, 0, 3, 10, 3, 11]), bytes([0, 0, 3, 10, 3, 8]), bytes([0, 0, 3, 10, 3, 5]),
        bytes([0, 0, 3, 40, 3, 0]), bytes([0, 0, 5, 70, 5, 1]), bytes([0, 0, 3, 30, 4, 0]),
        bytes([0, crlf, 3, 30, 4, 0]), bytes([0, 0, 9, 30, 10, 5]), bytes([ri, 0, 9, 30, 8, 30]),
        bytes([0, 0, 0, 0, 20, 70]), bytes([hpa_vpa, 0, 5, 70, 5, 3]),
        bytes([hpa_vpa, 0, 20, 5, 2, 5]), bytes([hpa_vpa | no_cuf, 0, 9, 30, 10, 8]),
        bytes([no_cuf | no_cub | no_cuu | no_cud, 0, 3, 10, 3, 12]),
        bytes([0, 0, 10, 150, 10, 120]),
    ]
    return records + [b"".join(records)]


def renderer_seeds():
    """A menu of nested frames in colours on an xterm-like terminal and on a few others, then a
    page turn, a redraw and a release."""
    run, rect, vline, cursor, redraw, release = 0, 2, 3, 4, 5, 6
    xterm = bytes([3 | 4 | 8 | 16 | 32 | 128, 2])  # 256 colours, bce, ech, rep, hpa, ONLCR; ri
    others = [bytes([1, 0]), bytes([2 | 64, 4]), bytes([0, 16 | 8]), bytes([2 | 4 | 8, 1 | 32])]
    size = bytes([79, 24])

    def record(op, length, column, row, byte, attr):
        return bytes([op | length << 3, column - 1, row - 1, byte, attr])

    menu = [record(rect, 7 | 3 << 3, 1, 1, 32, 0x10)]  # the whole screen blue
    for k, attr in enumerate([0x1C, 0x1E, 0x1B, 0x1A]):
        left, top, right, bottom = 5 + 2 * k, 1 + k, 76 - 2 * k, 19 - k
        menu.append(record(run, 31, left, top, 0xCD, attr))
        menu.append(record(run, 31, left + 32, top, 0xCD, attr))
        menu.append(record(run, 31, left, bottom, 0xCD, attr))
        menu.append(record(run, 31, left + 32, bottom, 0xCD, attr))
        menu.append(record(vline, bottom - top, left, top, 0xBA, attr))
        menu.append(record(vline, bottom - top, right, top, 0xBA, attr))
    names = [record(run, 12, 14, row, ord("N"), 0x1F) for row in range(6, 15, 2)]
    turn = [record(run, 3, 26, row, ord("2"), 0x1F) for row in range(6, 15, 2)]
    steps = [record(cursor, 0, 1, 24, 0, 0), record(redraw, 0, 1, 1, 0, 0),
             record(release, 0, 1, 1, 0, 0), record(run, 0, 80, 25, ord("x"), 0x4E)]
    seeds = []
    for kind in [xterm] + others:
        seeds.append(kind + size + b"".join(menu + names))
    seeds.append(xterm + size + b"".join(menu + names + turn + steps))
    seeds.append(xterm + bytes([39, 9]) + b"".join(menu + names + turn))  # 40x10
    return seeds


if __name__ == "__main__":
    write("profile_fuzz", profile_seeds())
    write("profile_check_fuzz", profile_seeds())
    write("profile_import_fuzz", import_seeds())
    write("split_line_fuzz", split_line_seeds())
    write("key_decoder_fuzz", key_decoder_seeds())
    write("write_text_fuzz", write_text_seeds())
    write("mouse_report_fuzz", mouse_report_seeds())
    write("terminfo_file_fuzz", terminfo_seeds())
    write("cursor_moves_fuzz", cursor_moves_seeds())
    write("renderer_fuzz", renderer_seeds())
