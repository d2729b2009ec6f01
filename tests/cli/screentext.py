#!/usr/bin/env python3
"""Read console text back from a screenshot, cell by cell.

The console prints 8 x 13 glyphs on a 9 x 13 grid; each cell of a text row
is compared with every glyph of the run-time's own font table, so a test can
assert the exact characters a window shows.

usage: screentext.py <font_table.cpp> <shot.png> <x0> <y0> <row> <ink r,g,b> [count]
prints `count` (default 1) rows starting at text row <row> of a console
whose top-left corner is at pixel (x0, y0) of the picture.  A pixel counts
as ink when it lies within 48 of the ink colour in every channel; a cell
that is ink all over is paper of the same colour and reads as a space.
"""
import re
import subprocess
import sys


def load_font(path):
    text = open(path).read()
    body = text[text.index("{") + 1:text.index("};")]
    body = re.sub(r"//[^\n]*", "", body)
    values = [int(v) for v in re.findall(r"\d+", body)]
    glyphs = {}
    for code in range(255):
        rows = tuple(values[code * 13 + 2:code * 13 + 13])
        # Blank glyphs all read as a space; the first code wins otherwise.
        if rows not in glyphs:
            glyphs[rows] = " " if not any(rows) else chr(code)
    return glyphs


def load_picture(path):
    size = subprocess.run(["/usr/bin/convert", path, "-format", "%w %h", "info:"],
                          capture_output=True, text=True, check=True).stdout.split()
    w, h = int(size[0]), int(size[1])
    raw = subprocess.run(["/usr/bin/convert", path, "-depth", "8", "rgb:-"],
                         capture_output=True, check=True).stdout
    return w, h, raw


def main():
    font_path, shot, x0, y0, row, ink = sys.argv[1:7]
    count = int(sys.argv[7]) if len(sys.argv) > 7 else 1
    x0, y0, row = int(x0), int(y0), int(row)
    ink = tuple(int(v) for v in ink.split(","))
    glyphs = load_font(font_path)
    w, h, raw = load_picture(shot)

    def is_ink(x, y):
        if not (0 <= x < w and 0 <= y < h):
            return False
        i = (y * w + x) * 3
        return all(abs(raw[i + c] - ink[c]) <= 48 for c in range(3))

    for r in range(row, row + count):
        line = []
        for c in range((w - x0) // 9):
            rows = []
            # Rows 0 and 1 of a cell lie under the background block of the
            # row above, so only rows 2..12 are read (no ASCII glyph uses
            # rows 0 and 1).
            for k in range(2, 13):
                bits = 0
                for b in range(8):
                    if is_ink(x0 + 9 * c + b, y0 + 13 * r + k):
                        bits |= 1 << b
                rows.append(bits)
            if all(bits | 1 == 255 for bits in rows):
                # Paper of the ink's own colour (its first column may still
                # hold the one-pixel overhang of the block to the left).
                line.append(" ")
            else:
                line.append(glyphs.get(tuple(rows), "?"))
        print("".join(line).rstrip())


if __name__ == "__main__":
    main()
