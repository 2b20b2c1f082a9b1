#!/usr/bin/env python3
"""Takes the README's screenshot: runs menu_shell on a profile in an 80 x 25 tmux pane, captures
the pane with its colours and draws the cells into a PNG in the PC text palette.

Usage (from the top of the source tree, after a build; needs tmux and python3-pil):
    python3 docs/screenshot.py build/menu_shell examples/MENU.PRO docs/menu.png
"""
import os
import subprocess
import sys
import tempfile
import time

from PIL import Image, ImageDraw, ImageFont

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "e2e"))
import screen  # noqa: E402  the end-to-end tests' reader of tmux captures

PALETTE = [
    "#000000", "#0000AA", "#00AA00", "#00AAAA", "#AA0000", "#AA00AA", "#AA5500", "#AAAAAA",
    "#555555", "#5555FF", "#55FF55", "#55FFFF", "#FF5555", "#FF55FF", "#FFFF55", "#FFFFFF",
]
FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf"
BOLD = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono-Bold.ttf"


def capture(shell, profile, wait_for):
    socket = "shot%d" % os.getpid()
    tmux = ["tmux", "-L", socket, "-f", "/dev/null"]
    subprocess.run(tmux + ["new-session", "-d", "-x", "80", "-y", "25",
                           "env TERM=tmux-256color %s %s; sleep 60" % (shell, profile)], check=True)
    try:
        subprocess.run(tmux + ["set-option", "-g", "status", "off"], check=True)
        for _ in range(100):
            text = subprocess.run(tmux + ["capture-pane", "-p"], capture_output=True,
                                  text=True).stdout
            if wait_for in text:
                break
            time.sleep(0.05)
        time.sleep(0.3)
        return subprocess.run(tmux + ["capture-pane", "-e", "-p", "-N"], capture_output=True,
                              text=True, check=True).stdout
    finally:
        subprocess.run(tmux + ["kill-server"], capture_output=True)


def render(dump, out):
    with tempfile.NamedTemporaryFile("w", suffix=".txt", delete=False) as f:
        f.write(dump)
        path = f.name
    rows = screen.parse(path)
    os.unlink(path)
    font, bold = ImageFont.truetype(FONT, 18), ImageFont.truetype(BOLD, 18)
    ascent, descent = font.getmetrics()
    width, height = round(font.getlength("M")), ascent + descent
    image = Image.new("RGB", (80 * width, 25 * height), PALETTE[0])
    draw = ImageDraw.Draw(image)
    for row in range(1, 26):
        for col in range(1, 81):
            ch, style = screen.cell(rows, row, col)
            fg = 7 if style["fg"] == "d" else style["fg"]
            bg = 0 if style["bg"] == "d" else style["bg"]
            if style["bold"] and isinstance(fg, int) and fg < 8:
                fg += 8
            x, y = (col - 1) * width, (row - 1) * height
            draw.rectangle([x, y, x + width - 1, y + height - 1], fill=PALETTE[bg])
            if ch != " ":
                draw.text((x, y), ch, font=bold if style["bold"] else font, fill=PALETTE[fg])
    image.save(out)


def main():
    shell, profile, out = sys.argv[1:4]
    render(capture(os.path.abspath(shell), profile, "ALT-X"), out)


if __name__ == "__main__":
    main()
