#!/usr/bin/env python3
"""Reads a `tmux capture-pane -e -p -N` dump and answers questions about its cells.

Usage: screen.py DUMP text ROW COL LEN     -> the characters at ROW, COL (1-based)
       screen.py DUMP row ROW              -> the whole row
       screen.py DUMP style ROW COL        -> "fg=F bg=B bold=0 blink=0" with PC colour numbers
       screen.py DUMP styles ROW COL LEN   -> the distinct styles over a stretch, one per line
       screen.py DUMP picture [ROW COL LEN]... -> the whole screen as a picture, those cells masked
Colours come back as PC colour numbers 0-15 (fg) and 0-7 (bg); "d" is the terminal default.
"""
import re
import sys

ANSI_TO_PC = [0, 4, 2, 6, 1, 5, 3, 7]


def pc_colour(ansi):
    """The PC colour number of an ANSI colour 0-15; "xN" for the 256-colour palette beyond."""
    if ansi < 16:
        return ANSI_TO_PC[ansi % 8] + (8 if ansi >= 8 else 0)
    return "x%d" % ansi


# The SGR codes that set a colour of the 16: the layer they set and the ANSI colour number.
SGR_COLOURS = {}
for base, layer, bright in ((30, "fg", 0), (90, "fg", 8), (40, "bg", 0), (100, "bg", 8)):
    for n in range(8):
        SGR_COLOURS[base + n] = (layer, n + bright)
SGR = re.compile(r"\x1b\[([0-9;:]*)m")


def parse(path):
    rows = []
    state = {"fg": "d", "bg": "d", "bold": 0, "blink": 0, "reverse": 0}
    with open(path, encoding="utf-8", errors="replace") as f:
        for line in f.read().split("\n"):
            cells = []
            pos = 0
            while pos < len(line):
                m = SGR.match(line, pos)
                if m:
                    apply(state, m.group(1))
                    pos = m.end()
                    continue
                if line[pos] == "\x1b":  # some other sequence: skip it whole
                    m = re.match(r"\x1b\[[0-9;?]*[A-Za-z]", line[pos:])
                    pos += m.end() if m else 1
                    continue
                cells.append((line[pos], dict(state)))
                pos += 1
            rows.append(cells)
    return rows


def apply(state, params):
    codes = [int(p) if p else 0 for p in re.split("[;:]", params)] if params else [0]
    i = 0
    while i < len(codes):
        c = codes[i]
        if c == 0:
            state.update(fg="d", bg="d", bold=0, blink=0, reverse=0)
        elif c == 1:
            state["bold"] = 1
        elif c == 22:
            state["bold"] = 0
        elif c in (5, 6):
            state["blink"] = 1
        elif c == 25:
            state["blink"] = 0
        elif c == 7:
            state["reverse"] = 1
        elif c == 27:
            state["reverse"] = 0
        elif c in SGR_COLOURS:
            layer, ansi = SGR_COLOURS[c]
            state[layer] = pc_colour(ansi)
        elif c in (39, 49):
            state["fg" if c == 39 else "bg"] = "d"
        elif c in (38, 48) and i + 2 < len(codes) and codes[i + 1] == 5:
            state["fg" if c == 38 else "bg"] = pc_colour(codes[i + 2])
            i += 2
        i += 1


def cell(rows, row, col):
    cells = rows[row - 1] if row - 1 < len(rows) else []
    return cells[col - 1] if col - 1 < len(cells) else (" ", {"fg": "d", "bg": "d", "bold": 0, "blink": 0, "reverse": 0})


def style(s):
    return "fg=%s bg=%s bold=%d blink=%d" % (s["fg"], s["bg"], s["bold"], s["blink"])


# A picture of a whole screen, as the golden files under tests/fixtures/e2e hold it: lines that
# start "mask ROW COL LEN" (cells whose text or colours change from run to run: clock, date),
# then four layers of one character per cell, each under its own heading:
#   text  the characters, "~" in a masked cell
#   fg    the foreground: 0-9 and a-f for PC colours 0-15, "." the terminal's default
#   bg    the background, the same way
#   attr  1 bold, 2 blink, 4 reverse, added up; 0 none
# A blank shows only its background: fg and attr are blank there, as in a masked cell. A cell the
# capture leaves out is blank in every layer: tmux leaves out the cells at the end of a row that
# were cleared and never written, whatever background the clear gave them.
# Lines end at their last character that is not a blank, so trailing blanks never matter.
LAYERS = ("text", "fg", "bg", "attr")


def colour(c):
    if c == "d":
        return "."
    return "%x" % c if isinstance(c, int) and 0 <= c < 16 else "?"


def picture(rows, masks):
    height = len(rows)
    width = max((len(r) for r in rows), default=0)
    masked = set()
    for row, col, n in masks:
        masked.update((row, c) for c in range(col, col + n))
    layers = {name: [] for name in LAYERS}
    for row in range(1, height + 1):
        line = {name: [] for name in LAYERS}
        for col in range(1, width + 1):
            ch, s = cell(rows, row, col)
            if (row, col) in masked:
                cells = ("~", " ", " ", " ")
            elif col > len(rows[row - 1]):
                cells = (" ", " ", " ", " ")
            elif ch == " ":
                cells = (" ", " ", colour(s["bg"]), " ")
            else:
                cells = (ch, colour(s["fg"]), colour(s["bg"]),
                         str(s["bold"] + 2 * s["blink"] + 4 * s["reverse"]))
            for name, c in zip(LAYERS, cells):
                line[name].append(c)
        for name in LAYERS:
            layers[name].append("".join(line[name]).rstrip())
    out = ["mask %d %d %d" % m for m in masks]
    for name in LAYERS:
        out.append(name)
        out.extend(layers[name])
    return out


def main():
    rows = parse(sys.argv[1])
    what = sys.argv[2]
    if what == "picture":
        # The capture's rows, but a last empty line (the capture's final line end) is no row.
        if rows and not rows[-1]:
            rows = rows[:-1]
        numbers = [int(a) for a in sys.argv[3:]]
        masks = [tuple(numbers[k:k + 3]) for k in range(0, len(numbers) - 2, 3)]
        print("\n".join(picture(rows, masks)))
        return
    args = [int(a) for a in sys.argv[3:]]
    if what == "text":
        row, col, n = args
        print("".join(cell(rows, row, col + k)[0] for k in range(n)))
    elif what == "row":
        print("".join(ch for ch, _ in rows[args[0] - 1]) if args[0] - 1 < len(rows) else "")
    elif what == "style":
        print(style(cell(rows, args[0], args[1])[1]))
    elif what == "styles":
        row, col, n = args
        seen = []
        for k in range(n):
            s = style(cell(rows, row, col + k)[1])
            if s not in seen:
                seen.append(s)
        print("\n".join(seen))


if __name__ == "__main__":
    main()
